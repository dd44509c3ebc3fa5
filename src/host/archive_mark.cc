/*
 * Keeps the DOS archive bit in an extended attribute, stored the other way round: a mark means the
 * bit was cleared. The mark records the file's time and size at that moment. Once either changes,
 * the mark no longer matches and the bit reads as set without anyone updating it.
 */
#include "host/archive_mark.h"

#include <sys/stat.h>
#include <sys/xattr.h>

#include <cerrno>
#include <cstdio>

#include "host/errno_status.h"

namespace kaven::host {
namespace {

constexpr const char* kMarkName = "user.kaven.archive";

// Seconds 5, nanoseconds 7 and size 585 give "5.000000007 585".
std::string MarkText(const FileStamp& stamp) {
  char text[80];
  std::snprintf(text, sizeof text, "%lld.%09lld %lld", static_cast<long long>(stamp.seconds),
                static_cast<long long>(stamp.nanoseconds), static_cast<long long>(stamp.size));
  return text;
}

bool NoExtendedAttributes(int error) { return error == ENOTSUP || error == ENOSYS; }

int WriteMark(const std::string& hostPath, const std::string& mark) {
  return setxattr(hostPath.c_str(), kMarkName, mark.data(), mark.size(), 0) == 0 ? 0 : errno;
}

// The owner may not mark a file it cannot write: lend it the write bit for
// the moment (a change of mode leaves the modification time alone).
int WriteMarkOnReadOnlyFile(const std::string& hostPath, const std::string& mark) {
  struct stat st;
  if (stat(hostPath.c_str(), &st) != 0) return errno;
  // With the write bit already there, lending it cannot help, so the refusal stands.
  if (st.st_mode & S_IWUSR) return EACCES;
  if (chmod(hostPath.c_str(), (st.st_mode & 07777) | S_IWUSR) != 0) return errno;
  const int error = WriteMark(hostPath, mark);
  // The old mode comes back whether or not the mark was written.
  chmod(hostPath.c_str(), st.st_mode & 07777);
  return error;
}

}  // namespace

bool ArchiveBitSet(const std::string& hostPath, const FileStamp& stamp) {
  char mark[80];
  const ssize_t length = getxattr(hostPath.c_str(), kMarkName, mark, sizeof mark);
  // No mark, or one that cannot be read, counts as a set bit.
  if (length <= 0) return true;
  return std::string(mark, static_cast<size_t>(length)) != MarkText(stamp);
}

DosStatus ChangeArchiveBit(const std::string& hostPath, const FileStamp& stamp, bool set) {
  int error = 0;
  if (set) {
    // ENODATA means there was no mark, so the bit was already set.
    if (removexattr(hostPath.c_str(), kMarkName) != 0 && errno != ENODATA) error = errno;
  } else {
    const std::string mark = MarkText(stamp);
    error = WriteMark(hostPath, mark);
    if (error == EACCES || error == EPERM) error = WriteMarkOnReadOnlyFile(hostPath, mark);
  }
  // A file system without extended attributes is no error: the bit simply goes on reading as set.
  if (error == 0 || NoExtendedAttributes(error)) return {};
  return StatusFromErrno(error, CallKind::Name);
}

void DropArchiveMark(int fd) { fremovexattr(fd, kMarkName); }

}  // namespace kaven::host
