// The host file layer on a Linux file system.
#pragma once

#include <map>
#include <string>

#include "host/file_system.h"
#include "host/files/name_resolver.h"

namespace kaven::host {

class PosixFileSystem : public FileSystem {
 public:
  // Handles 5 to 19 are kaven's, as DOS gives a program twenty.
  static constexpr int kFirstHandle = 5;
  static constexpr int kHandleLimit = 20;

  PosixFileSystem() = default;
  ~PosixFileSystem() override;
  PosixFileSystem(const PosixFileSystem&) = delete;
  PosixFileSystem& operator=(const PosixFileSystem&) = delete;

  std::string hostPath(std::string_view dosPath) override;
  std::string currentDirectory() override;
  DosStatus findFiles(std::string_view spec, std::vector<FoundFile>& found) override;
  DosStatus findAny(std::string_view spec) override;
  DosStatus getAttributes(std::string_view path, int& attributes) override;
  DosStatus setAttributes(std::string_view path, int attributes) override;
  DosStatus stampFile(std::string_view path, int& attributes, FileStamp& stamp) override;
  DosStatus clearArchiveBit(std::string_view path, const FileStamp& stamp) override;
  DosStatus open(std::string_view path, OpenMode mode, int& handle) override;
  DosStatus create(std::string_view path, int& handle) override;
  DosStatus createReplacement(std::string_view path, int& handle) override;
  DosStatus commitReplacement(int handle) override;
  DosStatus read(int handle, void* buffer, std::uint32_t count, std::uint32_t& done) override;
  DosStatus write(int handle, const void* buffer, std::uint32_t count,
                  std::uint32_t& done) override;
  DosStatus seek(int handle, std::int64_t offset, SeekOrigin origin,
                 std::int64_t& position) override;
  DosStatus close(int handle) override;
  DosStatus createLocked(std::string_view path, int& handle, int& lock) override;
  DosStatus removeLocked(int lock) override;
  DosStatus unlock(int lock) override;
  DosStatus remove(std::string_view path) override;
  DosStatus rename(std::string_view from, std::string_view to) override;
  void beginListingScope() override { names_.beginScope(); }
  void endListingScope() override { names_.endScope(); }

 private:
  struct OpenHandle {
    int fd = -1;
    bool writable = false;
    bool written = false;         // the archive mark is gone
    std::string replacementFor;   // the host path a replacement takes the place of
    std::string replacementPath;  // the new file's own host path
    // A file made under its lock is often written line by line: its
    // writes are gathered and go to the file in one, before anything else
    // is done with the handle.
    bool gathers = false;
    std::string gathered;
  };

  struct HeldLock {
    int fd = -1;       // holds the lock; the file's handle may be closed
    std::string path;  // the host path the file was made at
  };

  NameResolver::Resolved resolve(std::string_view dosPath);
  // One attempt at making a locked file: false when what stood at path was
  // removed or replaced meanwhile, and the next attempt is to be made.
  bool tryCreateLocked(const std::string& path, int& fd, DosStatus& status);
  // Where a new file of path goes: its directory must exist and a handle
  // must be free.
  DosStatus prepareNewFile(std::string_view path, int& handle, NameResolver::Resolved& r);
  OpenHandle* find(int handle);
  int freeHandle() const;
  DosStatus keep(OpenHandle open, int& handle);
  // Writes what the handle gathered; a full disk fails it.
  static DosStatus writeGathered(OpenHandle& open);
  DosStatus dropHandle(int handle);

  NameResolver names_;
  // Takes dosPath apart into parsed_; false for a NUL byte inside, which
  // would end a name early on the host: such a path names nothing.
  bool parseLast(std::string_view dosPath);

  DosPath parsed_;  // the path of the last existence test, its storage reused
  std::string parsedDirectory_;  // the text of parsed_'s directories, up to the last separator
  std::map<int, OpenHandle> handles_;
  std::map<int, HeldLock> locks_;
  int nextLock_ = 1;
  unsigned serial_ = 0;
};

}  // namespace kaven::host
