// The host file layer: DOS file specifications on a Linux file system.
//
// Everything above src/host/ reaches files only through this interface, so
// that tests can put a failing disk in its place.  Paths are DOS text: "\"
// and "/" both separate directories, a drive letter with a separator is
// absolute from the host root, a drive letter without one is relative to the
// current directory, and names are found case-insensitively one component at
// a time.  Every operation answers in DOS terms (a DosStatus), never with a
// host error.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kaven::host {

// The drive letter of every path: there is only one drive.
inline constexpr char kDrive = 'C';

// DOS error codes the layer answers with.
namespace dos_code {
inline constexpr int kInvalidFunction = 1;
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kInvalidHandle = 6;
inline constexpr int kNotSameDevice = 17;
inline constexpr int kNoMoreFiles = 18;
inline constexpr int kSharingViolation = 32;  // extended error
inline constexpr int kLockViolation = 33;     // extended error
inline constexpr int kDiskFull = 39;          // extended error: insufficient disk space
inline constexpr int kFailedByHandler = 83;   // the critical-error handler failed the call
}  // namespace dos_code

// Device error codes of DOS's critical-error handler.
namespace device_code {
inline constexpr int kWriteProtect = 0;
inline constexpr int kUnknownUnit = 1;
inline constexpr int kDriveNotReady = 2;
inline constexpr int kDataError = 4;
inline constexpr int kUnknownMedia = 7;
inline constexpr int kReadFault = 11;
inline constexpr int kGeneralFailure = 12;
}  // namespace device_code

// How one call of the layer ended; a status is never dropped unread.
struct [[nodiscard]] DosStatus {
  int code = 0;      // DOS error code; 0 when the call succeeded
  int device = -1;   // device error code when DOS would have called its
                     // critical-error handler (a write-protected disk, an I/O
                     // error); -1 otherwise
  int extended = 0;  // DOS's extended error where it tells more than code:
                     // sharing or lock violation, insufficient disk space

  bool ok() const { return code == 0 && device < 0; }
  static DosStatus Failed(int code, int extended = 0) { return {code, -1, extended}; }
  static DosStatus DeviceError(int device, int extended = 0) {
    return {dos_code::kFailedByHandler, device, extended};
  }
  bool operator==(const DosStatus&) const = default;
};

// DOS attribute bits.
namespace attribute {
inline constexpr int kReadOnly = 0x01;
inline constexpr int kHidden = 0x02;
inline constexpr int kSystem = 0x04;
inline constexpr int kVolume = 0x08;
inline constexpr int kDirectory = 0x10;
inline constexpr int kArchive = 0x20;
}  // namespace attribute

// One file that a search found.
struct FoundFile {
  std::string name;  // the name as it stands in the directory
  int attributes = 0;
  std::int64_t size = 0;
};

// What the archive mark of a file records: its modification time, its size
// and its inode number, which a copy that keeps times and attributes
// (cp -a) cannot keep.
struct FileStamp {
  std::int64_t seconds = 0;
  std::int64_t nanoseconds = 0;
  std::int64_t size = 0;
  std::uint64_t inode = 0;
  // The inode's last change (a write, a change of times, attributes or
  // mode), in nanoseconds since the epoch: no copy keeps it.
  std::int64_t changed = 0;
  bool operator==(const FileStamp&) const = default;
};

enum class OpenMode { Read, ReadWrite };
enum class SeekOrigin { Start, Current, End };

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // The host path that a DOS path names at this moment: both separators,
  // drive letters, names found case-insensitively one component at a time.
  // A name that does not exist is kept as given.  This is the path a
  // program is started with, and a program may change any directory: see
  // the listing scope.
  virtual std::string hostPath(std::string_view dosPath) = 0;
  // The current directory as DOS text: the drive, then the host's path.
  virtual std::string currentDirectory() = 0;

  // The regular files that match spec ("*" and "?" in its last component),
  // in byte order of their names: never directories.  code 2 when nothing
  // matches, 3 when the directory does not exist.
  virtual DosStatus findFiles(std::string_view spec, std::vector<FoundFile>& found) = 0;
  // Whether a regular file matches spec, answered as findFiles would, but
  // without the attributes and sizes of the files: a test for existence.
  virtual DosStatus findAny(std::string_view spec) = 0;
  virtual DosStatus getAttributes(std::string_view path, int& attributes) = 0;
  // Read-only and archive are kept; hidden and system cannot be changed.
  virtual DosStatus setAttributes(std::string_view path, int attributes) = 0;
  // A regular file at path as findAny finds one, with its attributes (as
  // getAttributes answers) and its stamp at this moment, taken together:
  // code 2 when no regular file is there, 3 when a directory is missing.
  // A name with wildcards is there when any file matches; its attributes
  // are then -1 and its stamp matches no file.
  virtual DosStatus stampFile(std::string_view path, int& attributes, FileStamp& stamp) = 0;
  // Clears the archive bit of path only while the file still matches stamp:
  // a file changed since the stamp was taken keeps its bit set.  ok in both
  // cases.
  virtual DosStatus clearArchiveBit(std::string_view path, const FileStamp& stamp) = 0;

  // Handles are kaven's own numbers from 5 on; 0 to 4 stand for the
  // standard devices, which are never read or written through this layer.
  virtual DosStatus open(std::string_view path, OpenMode mode, int& handle) = 0;
  // Creates the file empty, or empties the existing file of that name, and
  // opens it for reading and writing.  An existing symbolic link of the
  // name is replaced by the new file, never written through.
  virtual DosStatus create(std::string_view path, int& handle) = 0;
  // Opens a new file in the directory of path that takes the place of path
  // when it is committed; closing the handle without committing drops it
  // and leaves path as it was.
  virtual DosStatus createReplacement(std::string_view path, int& handle) = 0;
  // Puts the written file in place of its path, and closes the handle.
  virtual DosStatus commitReplacement(int handle) = 0;
  // done: the bytes moved; fewer than count with an ok status means the end
  // of the file (read) or a full disk (write).
  virtual DosStatus read(int handle, void* buffer, std::uint32_t count, std::uint32_t& done) = 0;
  virtual DosStatus write(int handle, const void* buffer, std::uint32_t count,
                          std::uint32_t& done) = 0;
  virtual DosStatus seek(int handle, std::int64_t offset, SeekOrigin origin,
                         std::int64_t& position) = 0;
  virtual DosStatus close(int handle) = 0;

  // Makes path anew for this process alone and opens it for reading and
  // writing: whatever stood at path (a file, a symbolic or a hard link) is
  // removed first, never written through, once no other process holds its
  // lock.  The name is used exactly as given (the file's reader asks for it
  // so); a file whose name differs only in case is left alone.  The new file carries an advisory
  // lock, honoured by every kaven, that stays when the handle is closed and is held until
  // removeLocked or unlock; should a signal end kaven meanwhile, the file goes too.  A read-only
  // file at path is refused, as create refuses it. Extended code kLockViolation: another process
  // holds the lock on path; nothing was touched, and a later call may succeed.
  virtual DosStatus createLocked(std::string_view path, int& handle, int& lock) = 0;
  // Deletes the file that lock was taken with (unless another file has
  // taken its name meanwhile), then releases the lock.
  virtual DosStatus removeLocked(int lock) = 0;
  // Releases the lock and leaves its file where it is.
  virtual DosStatus unlock(int lock) = 0;

  virtual DosStatus remove(std::string_view path) = 0;
  // The new name must not exist yet.
  virtual DosStatus rename(std::string_view from, std::string_view to) = 0;

  // While a listing scope is open, the directory listings that name lookups
  // read are kept and reused, so that a build of thousands of modules does
  // not read the same directory thousands of times.  Creating, deleting and
  // renaming through this layer forget them.  Until a path is handed out to
  // start a program (hostPath), they are taken as read; from then on, a
  // directory changed by another program is read again.  Scopes nest; use
  // ListingScope.
  virtual void beginListingScope() = 0;
  virtual void endListingScope() = 0;
};

// Keeps the directory listings of one build or one operation.
class ListingScope {
 public:
  explicit ListingScope(FileSystem& fs) : fs_(fs) { fs_.beginListingScope(); }
  ~ListingScope() { fs_.endListingScope(); }
  ListingScope(const ListingScope&) = delete;
  ListingScope& operator=(const ListingScope&) = delete;

 private:
  FileSystem& fs_;
};

}  // namespace kaven::host
