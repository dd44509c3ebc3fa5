#include "host/files/archive_mark.h"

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

// "seconds.nanoseconds size inode", the nanoseconds in nine digits.  A mark
// of the older form, without the inode, matches no file: such a source
// compiles once more.  Written by hand into a buffer of its own: a no-op
// build reads the marks of thousands of sources.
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
    length_ = static_cast<size_t>(end - text_);
  }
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
ssize_t GetMarkAt(int directoryFd, const std::string& name, char* mark, std::size_t size) {
  XattrArgs args{reinterpret_cast<std::uintptr_t>(mark), static_cast<std::uint32_t>(size), 0};
  return ::syscall(SYS_getxattrat, directoryFd, name.c_str(), 0, kMarkName, &args, sizeof args);
}

bool MarkMatches(const char* mark, ssize_t length, const FileStamp& stamp) {
  return length > 0 &&
         std::string_view(mark, static_cast<size_t>(length)) == MarkText(stamp).view();
}

bool NoExtendedAttributes(int error) { return error == ENOTSUP || error == ENOSYS; }

int WriteMark(const std::string& hostPath, std::string_view mark) {
  return setxattr(hostPath.c_str(), kMarkName, mark.data(), mark.size(), 0) == 0 ? 0 : errno;
}

// The owner may not mark a file it cannot write: lend it the write bit for
// the moment (a change of mode leaves the modification time alone).
int WriteMarkOnReadOnlyFile(const std::string& hostPath, std::string_view mark) {
  struct stat st;
  if (stat(hostPath.c_str(), &st) != 0) return errno;
  if (st.st_mode & S_IWUSR) return EACCES;
  if (chmod(hostPath.c_str(), (st.st_mode & 07777) | S_IWUSR) != 0) return errno;
  const int error = WriteMark(hostPath, mark);
  chmod(hostPath.c_str(), st.st_mode & 07777);
  return error;
}

}  // namespace

FileStamp StampOf(const struct stat& st) {
  return {st.st_mtim.tv_sec, st.st_mtim.tv_nsec, static_cast<std::int64_t>(st.st_size),
          static_cast<std::uint64_t>(st.st_ino)};
}

bool ArchiveBitSet(const std::string& hostPath, const FileStamp& stamp) {
  char mark[80];
  return !MarkMatches(mark, getxattr(hostPath.c_str(), kMarkName, mark, sizeof mark), stamp);
}

bool ArchiveBitSetAt(int directoryFd, const std::string& directory, const std::string& name,
                     const FileStamp& stamp) {
  char mark[80];
  const ssize_t length = GetMarkAt(directoryFd, name, mark, sizeof mark);
  if (length < 0 && errno == ENOSYS) return ArchiveBitSet(directory + "/" + name, stamp);
  return !MarkMatches(mark, length, stamp);
}

DosStatus ChangeArchiveBit(const std::string& hostPath, const FileStamp& stamp, bool set) {
  int error = 0;
  if (set) {
    if (removexattr(hostPath.c_str(), kMarkName) != 0 && errno != ENODATA) error = errno;
  } else {
    const MarkText mark(stamp);
    error = WriteMark(hostPath, mark.view());
    if (error == EACCES || error == EPERM) error = WriteMarkOnReadOnlyFile(hostPath, mark.view());
  }
  if (error == 0 || NoExtendedAttributes(error)) return {};
  return StatusFromErrno(error, CallKind::Name);
}

void DropArchiveMark(int fd) { fremovexattr(fd, kMarkName); }

}  // namespace kaven::host
