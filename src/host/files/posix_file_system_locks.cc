// Files made anew under an advisory lock, which two kavens in one directory
// must not share.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "host/files/dos_names.h"
#include "host/files/errno_status.h"
#include "host/files/posix_file_system.h"
#include "host/files/temporary_files.h"

namespace kaven::host {
namespace {

DosStatus Busy() { return DosStatus::Failed(dos_code::kAccessDenied, dos_code::kLockViolation); }

// Whether path still names the file open on fd.
bool StillNamed(int fd, const std::string& path) {
  struct stat open, named;
  return fstat(fd, &open) == 0 && lstat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
         open.st_ino == named.st_ino;
}

constexpr int kOpenFlags = O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK;

}  // namespace

// Whoever holds the lock on the file at path owns it.  A file that no one
// holds is left over (from a run that could not write it, or a hard link
// put there): it is removed under its lock, so that it is never written,
// and the name made again exclusively.  Everyone checks after locking that
// the name still leads to the locked file, since the holder may have
// removed it meanwhile.
bool PosixFileSystem::tryCreateLocked(const std::string& path, int& fd, DosStatus& status) {
  fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | kOpenFlags, 0666);
  const bool made = fd >= 0;
  if (!made) {
    if (errno != EEXIST) {
      status = StatusFromErrno(errno, CallKind::Create);
      return true;
    }
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return false;
    if (S_ISLNK(st.st_mode)) {
      // A symbolic link is never followed: it goes.
      if (unlink(path.c_str()) == 0 || errno == ENOENT) return false;
      status = StatusFromErrno(errno, CallKind::Create);
      return true;
    }
    if (!S_ISREG(st.st_mode) || !(st.st_mode & S_IWUSR)) {
      status = Denied();
      return true;
    }
    fd = ::open(path.c_str(), O_RDONLY | kOpenFlags);
    if (fd < 0) {
      if (errno == ENOENT || errno == ELOOP) return false;
      status = StatusFromErrno(errno, CallKind::Create);
      return true;
    }
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    fd = -1;
    status = Busy();
    return true;
  }
  const bool ours = StillNamed(fd, path);
  if (ours && made) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    status = {};
    return true;
  }
  if (ours) unlink(path.c_str());
  ::close(fd);
  fd = -1;
  return false;
}

DosStatus PosixFileSystem::createLocked(std::string_view path, int& handle, int& lock) {
  lock = -1;
  NameResolver::Resolved r;
  if (DosStatus status = prepareNewFile(path, handle, r); !status.ok()) return status;
  // The name exactly as given, which is how the file's reader (a child)
  // asks for it; a file whose name differs only in case is left alone.
  const std::string named =
      JoinHostPath(r.directory, std::string(ParseDosPath(WithoutTrailingFill(path)).name));
  int fd = -1;
  DosStatus status = Busy();
  {
    // Noted before a signal's handler can find it on the disk.
    const EndingSignalsHeld held;
    // Each failed attempt means another process changed the name meanwhile.
    for (int attempt = 0; attempt < 100; ++attempt)
      if (tryCreateLocked(named, fd, status)) break;
    if (fd >= 0) NoteTemporaryFile(named);
  }
  if (fd < 0) {
    names_.forget();
    return status;
  }
  names_.made(r.directory, std::string(ParseDosPath(WithoutTrailingFill(path)).name));
  const int lockFd = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (lockFd < 0) {
    const DosStatus failed = StatusFromErrno(errno, CallKind::Create);
    unlink(named.c_str());
    ForgetTemporaryFile(named);
    ::close(fd);
    return failed;
  }
  lock = nextLock_++;
  locks_.emplace(lock, HeldLock{lockFd, named});
  return keep({fd, true, true, {}, {}, true, {}}, handle);
}

DosStatus PosixFileSystem::removeLocked(int lock) {
  const auto held = locks_.find(lock);
  if (held == locks_.end()) return DosStatus::Failed(dos_code::kInvalidHandle);
  DosStatus status;
  if (StillNamed(held->second.fd, held->second.path) && unlink(held->second.path.c_str()) != 0)
    status = StatusFromErrno(errno, CallKind::Name);
  names_.forget();
  if (const DosStatus released = unlock(lock); status.ok()) return released;
  return status;
}

DosStatus PosixFileSystem::unlock(int lock) {
  const auto held = locks_.find(lock);
  if (held == locks_.end()) return DosStatus::Failed(dos_code::kInvalidHandle);
  ForgetTemporaryFile(held->second.path);
  ::close(held->second.fd);
  locks_.erase(held);
  return {};
}

}  // namespace kaven::host
