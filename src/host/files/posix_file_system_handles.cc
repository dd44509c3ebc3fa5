// Open files of the host file layer: kaven's handle numbers over host
// descriptors, and the replacement files that data files are written to.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "host/files/archive_mark.h"
#include "host/files/errno_status.h"
#include "host/files/posix_file_system.h"
#include "host/files/temporary_files.h"

namespace kaven::host {
namespace {

DosStatus BadHandle() { return DosStatus::Failed(dos_code::kInvalidHandle); }

// Opens without waiting on a FIFO or a device and refuses everything but a
// regular file: kaven's files are plain files.
DosStatus OpenRegular(const std::string& path, int flags, int& fd) {
  // O_NOCTTY keeps a terminal opened by name from becoming kaven's controlling terminal.
  fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  if (fd < 0) {
    // O_NOFOLLOW met a symbolic link that appeared meanwhile.
    return errno == ELOOP
               ? Denied()
               : StatusFromErrno(errno, (flags & O_CREAT) ? CallKind::Create : CallKind::Open);
  }
  // The descriptor is checked, not the path, so the answer is about the very file that was opened,
  // even if the name leads elsewhere by now.
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    fd = -1;
    return Denied();
  }
  // Only the open needed the flag. F_SETFL sets the status flags as a whole, so the present ones
  // are read first and just this bit is cleared.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return {};
}

// Goes by the owner's write bit alone, whoever runs kaven: 0444 counts as read-only even for root,
// whom the host would let write.
bool ReadOnly(const struct stat& st) { return !(st.st_mode & S_IWUSR); }

// Removed before it is forgotten, so that a signal between the two cannot
// leave it behind.
void DropTemporary(const std::string& path) {
  unlink(path.c_str());
  ForgetTemporaryFile(path);
}

}  // namespace

// Replacements not committed are deleted, so the files they were meant for keep their old
// contents. Locked files stay on the disk: their paths are only forgotten, before the descriptor
// that still holds the lock is closed.
PosixFileSystem::~PosixFileSystem() {
  for (auto& [number, open] : handles_) {
    ::close(open.fd);
    if (!open.replacementPath.empty()) DropTemporary(open.replacementPath);
  }
  for (auto& [number, held] : locks_) {
    ForgetTemporaryFile(held.path);
    ::close(held.fd);
  }
}

PosixFileSystem::OpenHandle* PosixFileSystem::find(int handle) {
  const auto open = handles_.find(handle);
  return open == handles_.end() ? nullptr : &open->second;
}

int PosixFileSystem::freeHandle() const {
  for (int h = kFirstHandle; h < kHandleLimit; ++h)
    if (handles_.find(h) == handles_.end()) return h;
  return -1;
}

// Callers check freeHandle before they touch the disk, so a number is still free here; with a full
// table the -1 would become a key.
DosStatus PosixFileSystem::keep(OpenHandle open, int& handle) {
  handle = freeHandle();
  handles_.emplace(handle, std::move(open));
  return {};
}

DosStatus PosixFileSystem::open(std::string_view path, OpenMode mode, int& handle) {
  handle = -1;
  if (freeHandle() < 0) return DosStatus::Failed(dos_code::kTooManyOpenFiles);
  const NameResolver::Resolved r = resolve(path);
  if (r.code != 0) return DosStatus::Failed(r.code);
  struct stat st;
  if (stat(r.path.c_str(), &st) != 0) return StatusFromErrno(errno, CallKind::Open);
  const bool writable = mode == OpenMode::ReadWrite;
  if (!S_ISREG(st.st_mode) || (writable && ReadOnly(st))) return Denied();
  int fd;
  if (DosStatus status = OpenRegular(r.path, writable ? O_RDWR : O_RDONLY, fd); !status.ok())
    return status;
  // written starts false, so the first write drops the archive mark, while a file that is only
  // read keeps it.
  return keep({fd, writable, false, {}, {}, false, {}}, handle);
}

DosStatus PosixFileSystem::prepareNewFile(std::string_view path, int& handle,
                                          NameResolver::Resolved& r) {
  handle = -1;
  if (freeHandle() < 0) return DosStatus::Failed(dos_code::kTooManyOpenFiles);
  r = resolve(path);
  // Other codes pass, since a new file's name need not exist yet; the caller reads r.code to learn
  // whether it does.
  if (r.code == 3) return DosStatus::Failed(dos_code::kPathNotFound);
  return r.name.empty() ? Denied() : DosStatus{};
}

DosStatus PosixFileSystem::create(std::string_view path, int& handle) {
  NameResolver::Resolved r;
  if (DosStatus status = prepareNewFile(path, handle, r); !status.ok()) return status;
  struct stat st;
  // lstat looks at the name itself. A link is removed, so that the new file takes its place and
  // the link's target is left as it was.
  if (r.code == 0 && lstat(r.path.c_str(), &st) == 0) {
    if (S_ISLNK(st.st_mode)) {
      if (unlink(r.path.c_str()) != 0) return StatusFromErrno(errno, CallKind::Create);
    } else if (!S_ISREG(st.st_mode) || ReadOnly(st)) {
      return Denied();
    }
  }
  int fd;
  if (DosStatus status = OpenRegular(r.path, O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW, fd);
      !status.ok())
    return status;
  DropArchiveMark(fd);
  names_.forget();
  return keep({fd, true, true, {}, {}, false, {}}, handle);
}

DosStatus PosixFileSystem::createReplacement(std::string_view path, int& handle) {
  NameResolver::Resolved r;
  if (DosStatus status = prepareNewFile(path, handle, r); !status.ok()) return status;
  struct stat old;
  // A link does not count as a file to replace: the rename in commitReplacement takes the place of
  // the link itself and leaves its target alone.
  const bool replacesFile =
      r.code == 0 && lstat(r.path.c_str(), &old) == 0 && !S_ISLNK(old.st_mode);
  if (replacesFile && (!S_ISREG(old.st_mode) || ReadOnly(old))) return Denied();
  std::string newPath;
  int fd = -1;
  // O_EXCL makes sure the file is new. With process 1234 and serial_ at 7 the name is
  // .kaven-1234-7.tmp; if that is taken the next try uses 8, and the 101st clash in a row is
  // returned as an error.
  for (int attempt = 0; fd < 0; ++attempt) {
    char name[64];
    std::snprintf(name, sizeof name, ".kaven-%ld-%u.tmp", static_cast<long>(getpid()), serial_++);
    newPath = JoinHostPath(r.directory, name);
    fd = ::open(newPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0 && (errno != EEXIST || attempt == 100))
      return StatusFromErrno(errno, CallKind::Create);
  }
  NoteTemporaryFile(newPath);
  if (replacesFile) {
    // The mask drops the file type and keeps the permission bits: 0100640 & 07777 is 0640.
    fchmod(fd, old.st_mode & 07777);
    if (fchown(fd, old.st_uid, old.st_gid) != 0) {
      // Another owner's file becomes the writer's: its contents are kept.
    }
  }
  return keep({fd, true, true, r.path, newPath, false, {}}, handle);
}

// Closing a replacement without commitReplacement throws it away. The descriptor and path are
// copied out before erase destroys the entry, and the number is freed even if writing or closing
// fails.
DosStatus PosixFileSystem::dropHandle(int handle) {
  OpenHandle* open = find(handle);
  if (open == nullptr) return BadHandle();
  const DosStatus written = writeGathered(*open);
  const int fd = open->fd;
  const std::string replacement = open->replacementPath;
  handles_.erase(handle);
  const bool closed = ::close(fd) == 0;
  // Saved at once, since the unlink in DropTemporary may change errno.
  const int error = errno;
  if (!replacement.empty()) DropTemporary(replacement);
  if (!written.ok()) return written;
  return closed ? DosStatus{} : StatusFromErrno(error, CallKind::Write);
}

DosStatus PosixFileSystem::writeGathered(OpenHandle& open) {
  // Taken out before writing, so that bytes that failed are not tried again by the next call. With
  // nothing gathered the loop does not run, so callers need not ask.
  const std::string bytes = std::move(open.gathered);
  open.gathered.clear();
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::write(open.fd, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return StatusFromErrno(errno, CallKind::Write);
    if (put == 0) return StatusFromErrno(ENOSPC, CallKind::Write);
    done += static_cast<std::size_t>(put);
  }
  return {};
}

DosStatus PosixFileSystem::commitReplacement(int handle) {
  OpenHandle* open = find(handle);
  if (open == nullptr) return BadHandle();
  if (open->replacementPath.empty()) return dropHandle(handle);
  // The contents must reach the disk before the rename, or a crash could leave the name on a file
  // with missing data.
  if (fsync(open->fd) != 0) {
    const DosStatus failed = StatusFromErrno(errno, CallKind::Write);
    static_cast<void>(dropHandle(handle));  // the failed sync is what is told
    return failed;
  }
  const std::string from = open->replacementPath, to = open->replacementFor;
  const int fd = open->fd;
  handles_.erase(handle);
  // A failed close skips the rename, so the target keeps its old contents until both the sync and
  // the close have succeeded.
  if (::close(fd) != 0 || std::rename(from.c_str(), to.c_str()) != 0) {
    const DosStatus failed = StatusFromErrno(errno, CallKind::Write);
    DropTemporary(from);
    return failed;
  }
  ForgetTemporaryFile(from);
  names_.forget();
  return {};
}

DosStatus PosixFileSystem::close(int handle) { return dropHandle(handle); }

DosStatus PosixFileSystem::read(int handle, void* buffer, std::uint32_t count,
                                std::uint32_t& done) {
  done = 0;
  OpenHandle* open = find(handle);
  if (open == nullptr) return BadHandle();
  // Gathered bytes go out first, or the read would start at a position that does not count them.
  if (const DosStatus written = writeGathered(*open); !written.ok()) return written;
  auto* bytes = static_cast<char*>(buffer);
  while (done < count) {
    const ssize_t got = ::read(open->fd, bytes + done, count - done);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      return StatusFromErrno(errno, CallKind::Read);
    }
    done += static_cast<std::uint32_t>(got);
  }
  return {};
}

DosStatus PosixFileSystem::write(int handle, const void* buffer, std::uint32_t count,
                                 std::uint32_t& done) {
  done = 0;
  OpenHandle* open = find(handle);
  if (open == nullptr) return BadHandle();
  if (!open->writable) return Denied();
  if (!open->written) {
    DropArchiveMark(open->fd);
    open->written = true;
  }
  const auto* bytes = static_cast<const char*>(buffer);
  // The bytes are reported as written though they are only in memory; an error in writing them
  // shows at the next read, seek or close.
  if (open->gathers) {
    open->gathered.append(bytes, count);
    done = count;
    return {};
  }
  while (done < count) {
    const ssize_t put = ::write(open->fd, bytes + done, count - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      // A full disk is a short write, as DOS reports it.
      if (errno == ENOSPC || errno == EDQUOT || errno == EFBIG) break;
      return StatusFromErrno(errno, CallKind::Write);
    }
    if (put == 0) break;
    done += static_cast<std::uint32_t>(put);
  }
  return {};
}

DosStatus PosixFileSystem::seek(int handle, std::int64_t offset, SeekOrigin origin,
                                std::int64_t& position) {
  position = 0;
  OpenHandle* open = find(handle);
  if (open == nullptr) return BadHandle();
  if (const DosStatus written = writeGathered(*open); !written.ok()) return written;
  const int whence = origin == SeekOrigin::Start     ? SEEK_SET
                     : origin == SeekOrigin::Current ? SEEK_CUR
                                                     : SEEK_END;
  // Moving before the start gives EINVAL: from 100, an offset of -200 with SEEK_CUR becomes
  // kInvalidFunction, and position stays 0.
  const off_t at = lseek(open->fd, static_cast<off_t>(offset), whence);
  if (at < 0)
    return errno == EINVAL ? DosStatus::Failed(dos_code::kInvalidFunction)
                           : StatusFromErrno(errno, CallKind::Read);
  position = at;
  return {};
}

}  // namespace kaven::host
