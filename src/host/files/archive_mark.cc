#include "host/files/archive_mark.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <string_view>

#include "host/files/errno_status.h"

namespace kaven::host {
namespace {

constexpr const char* kMarkName = "user.kaven.archive";

// Writing the mark changes the file's change time too, so a mark holds the
// change time its own writing left, and a file whose change time has moved
// on from that since has changed: a copy put back over the file (cp -a,
// rsync -aX, tar --xattrs onto the same inode) restores the times and the
// mark, but not the change time.  A mark is written twice, the second time
// with the change time the first left; again, should the second have taken
// longer than kMarkSettles (the scheduler ran something else in between).
constexpr int kMostWritings = 4;

// "seconds.nanoseconds size inode changed", the nanoseconds in nine digits,
// changed the change time the mark's writing left.  A mark of an older form
// matches no file: such a source compiles once more.  Written by hand into a
// buffer of its own: a no-op build reads the marks of thousands of sources.
class MarkText {
 public:
  explicit MarkText(const FileStamp& stamp) {
    char* end = std::to_chars(text_, text_ + 24, stamp.seconds).ptr;
    *end++ = '.';
    char nanoseconds[24];
    char* nanosecondsEnd = std::to_chars(nanoseconds, nanoseconds + 24, stamp.nanoseconds).ptr;
    for (std::ptrdiff_t digits = nanosecondsEnd - nanoseconds; digits < 9; ++digits) *end++ = '0';
    end = std::copy(nanoseconds, nanosecondsEnd, end);
    *end++ = ' ';
    end = std::to_chars(end, text_ + sizeof text_, stamp.size).ptr;
    *end++ = ' ';
    end = std::to_chars(end, text_ + sizeof text_, stamp.inode).ptr;
    *end++ = ' ';
    length_ = static_cast<size_t>(end - text_);
  }
  MarkText(const FileStamp& stamp, std::int64_t changed) : MarkText(stamp) {
    length_ = static_cast<size_t>(
        std::to_chars(text_ + length_, text_ + sizeof text_, changed).ptr - text_);
  }
  // Up to the change time: what a file of this stamp must match.
  std::string_view view() const { return {text_, length_}; }

 private:
  char text_[80];
  size_t length_ = 0;
};

#ifndef SYS_getxattrat
#define SYS_getxattrat 464  // Linux 6.13, the same number on every architecture
#endif

// The argument block of getxattrat.
struct XattrArgs {
  std::uint64_t value;
  std::uint32_t size;
  std::uint32_t flags;
};

// getxattrat(2), which glibc does not name yet; -1 with errno as getxattr.
ssize_t GetMarkAt(int directoryFd, const char* name, char* mark, std::size_t size) {
  XattrArgs args{reinterpret_cast<std::uintptr_t>(mark), static_cast<std::uint32_t>(size), 0};
  return ::syscall(SYS_getxattrat, directoryFd, name, 0, kMarkName, &args, sizeof args);
}

bool MarkMatches(const char* mark, ssize_t length, const FileStamp& stamp) {
  if (length <= 0) return false;
  const std::string_view text(mark, static_cast<size_t>(length));
  const MarkText expected(stamp);
  if (!text.starts_with(expected.view())) return false;
  std::int64_t changed = 0;
  const std::string_view rest = text.substr(expected.view().size());
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), changed);
  return error == std::errc() && end == rest.data() + rest.size() && stamp.changed >= changed &&
         stamp.changed - changed <= kMarkSettles;
}

bool NoExtendedAttributes(int error) { return error == ENOTSUP || error == ENOSYS; }

int WriteMark(const std::string& hostPath, std::string_view mark, const MarkCalls& calls) {
  return calls.write(hostPath.c_str(), mark.data(), mark.size()) == 0 ? 0 : errno;
}

// Holds every signal but those of a fault for as long as it lives: none
// that would end kaven is taken in between.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t held;
    sigfillset(&held);
    for (const int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT})
      sigdelset(&held, fault);
    sigprocmask(SIG_BLOCK, &held, &before_);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &before_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t before_;
};

// The owner may not mark a file it cannot write: lend it the write bit for
// the moment (a change of mode leaves the modification time alone), and let
// no signal end kaven before the file has its own mode back.
int WriteMarkOnReadOnlyFile(const std::string& hostPath, std::string_view mark,
                            const MarkCalls& calls) {
  struct stat st;
  if (stat(hostPath.c_str(), &st) != 0) return errno;
  if (st.st_mode & S_IWUSR) return EACCES;
  const SignalsHeld held;
  if (chmod(hostPath.c_str(), (st.st_mode & 07777) | S_IWUSR) != 0) return errno;
  const int error = WriteMark(hostPath, mark, calls);
  chmod(hostPath.c_str(), st.st_mode & 07777);
  return error;
}

int WriteMarkOf(const std::string& hostPath, const MarkText& mark, const MarkCalls& calls) {
  const int error = WriteMark(hostPath, mark.view(), calls);
  if (error != EACCES && error != EPERM) return error;
  return WriteMarkOnReadOnlyFile(hostPath, mark.view(), calls);
}

// Writes the mark until a writing lands within kMarkSettles of the change
// time it records, each recording the change time the one before left.
int WriteHoldingMark(const std::string& hostPath, const FileStamp& stamp, const MarkCalls& calls) {
  std::int64_t recorded = stamp.changed;
  for (int writing = 0; writing < kMostWritings; ++writing) {
    if (const int error = WriteMarkOf(hostPath, MarkText(stamp, recorded), calls)) return error;
    struct stat st;
    if (stat(hostPath.c_str(), &st) != 0) return 0;  // gone: nothing left to mark
    const std::int64_t changed = StampOf(st).changed;
    if (changed >= recorded && changed - recorded <= kMarkSettles) return 0;
    recorded = changed;
  }
  return 0;
}

}  // namespace

const MarkCalls& KernelMarkCalls() {
  static const MarkCalls kernel{
      .readAt = GetMarkAt,
      .write = [](const char* path, const char* mark,
                  std::size_t size) { return setxattr(path, kMarkName, mark, size, 0); },
      .remove = [](const char* path) { return removexattr(path, kMarkName); }};
  return kernel;
}

FileStamp StampOf(const struct stat& st) {
  return {st.st_mtim.tv_sec, st.st_mtim.tv_nsec, static_cast<std::int64_t>(st.st_size),
          static_cast<std::uint64_t>(st.st_ino),
          st.st_ctim.tv_sec * 1'000'000'000LL + st.st_ctim.tv_nsec};
}

bool ArchiveBitSet(const std::string& hostPath, const FileStamp& stamp) {
  char mark[80];
  return !MarkMatches(mark, getxattr(hostPath.c_str(), kMarkName, mark, sizeof mark), stamp);
}

bool ArchiveBitSetAt(int directoryFd, const std::string& directory, const std::string& name,
                     const FileStamp& stamp, const MarkCalls& calls) {
  char mark[80];
  const ssize_t length = calls.readAt(directoryFd, name.c_str(), mark, sizeof mark);
  // A kernel before 6.13 has no getxattrat; a system call filter may refuse
  // it as it refuses what it does not know.
  if (length < 0 && (errno == ENOSYS || errno == EPERM))
    return ArchiveBitSet(directory + "/" + name, stamp);
  return !MarkMatches(mark, length, stamp);
}

DosStatus ChangeArchiveBit(const std::string& hostPath, const FileStamp& stamp, bool set,
                           const MarkCalls& calls) {
  int error = 0;
  if (set) {
    if (calls.remove(hostPath.c_str()) != 0 && errno != ENODATA) error = errno;
  } else {
    error = WriteHoldingMark(hostPath, stamp, calls);
  }
  if (error == 0 || NoExtendedAttributes(error)) return {};
  return StatusFromErrno(error, CallKind::Name);
}

void DropArchiveMark(int fd) { fremovexattr(fd, kMarkName); }

}  // namespace kaven::host
