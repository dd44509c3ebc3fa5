// A disk with nothing on it, on which nothing can be made: names are not
// found (code 2), files cannot be created (5), handles are bad (6).  Test
// doubles derive from it and override only what they use.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/file_system.h"

namespace kaven::test {

// Calls that are variants of another go through the virtual one: findAny through findFiles,
// createReplacement and createLocked through create, commitReplacement through close, removeLocked
// through unlock. A double that overrides the basic call therefore changes its variants as well.
// Results passed by reference are set even though the call fails, so a caller never sees what its
// variable held before.
class EmptyDisk : public host::FileSystem {
 public:
  // The DOS path comes back unchanged, as there is no host directory behind it.
  std::string hostPath(std::string_view dosPath) override { return std::string(dosPath); }
  std::string currentDirectory() override { return std::string(1, host::kDrive) + ":/"; }
  host::DosStatus findFiles(std::string_view spec, std::vector<host::FoundFile>& found) override {
    (void)spec;
    // Entries from an earlier search must not look like results of this one.
    found.clear();
    return host::DosStatus::Failed(host::dos_code::kFileNotFound);
  }
  host::DosStatus findAny(std::string_view spec) override {
    std::vector<host::FoundFile> found;
    return findFiles(spec, found);
  }
  host::DosStatus getAttributes(std::string_view path, int& attributes) override {
    (void)path;
    attributes = 0;
    return host::DosStatus::Failed(host::dos_code::kFileNotFound);
  }
  host::DosStatus setAttributes(std::string_view path, int attributes) override {
    (void)path, (void)attributes;
    return host::DosStatus::Failed(host::dos_code::kFileNotFound);
  }
  host::DosStatus open(std::string_view path, host::OpenMode mode, int& handle) override {
    (void)path, (void)mode;
    // No file is open, and -1 keeps a handle from an earlier call from being taken for this one.
    handle = -1;
    return host::DosStatus::Failed(host::dos_code::kFileNotFound);
  }
  host::DosStatus create(std::string_view path, int& handle) override {
    (void)path;
    handle = -1;
    return host::DosStatus::Failed(host::dos_code::kAccessDenied);
  }
  host::DosStatus createReplacement(std::string_view path, int& handle) override {
    return create(path, handle);
  }
  // With a double that overrides only create and close, a replacement is then written straight to
  // its own path, and committing it is just closing it.
  host::DosStatus commitReplacement(int handle) override { return close(handle); }
  host::DosStatus read(int handle, void* buffer, std::uint32_t count,
                       std::uint32_t& done) override {
    (void)handle, (void)buffer, (void)count;
    // A caller that adds up the bytes moved counts none for the failed call.
    done = 0;
    return host::DosStatus::Failed(host::dos_code::kInvalidHandle);
  }
  host::DosStatus write(int handle, const void* buffer, std::uint32_t count,
                        std::uint32_t& done) override {
    (void)handle, (void)buffer, (void)count;
    done = 0;
    return host::DosStatus::Failed(host::dos_code::kInvalidHandle);
  }
  host::DosStatus seek(int handle, std::int64_t offset, host::SeekOrigin origin,
                       std::int64_t& position) override {
    (void)handle, (void)offset, (void)origin;
    position = 0;
    return host::DosStatus::Failed(host::dos_code::kInvalidHandle);
  }
  host::DosStatus close(int handle) override {
    (void)handle;
    return host::DosStatus::Failed(host::dos_code::kInvalidHandle);
  }
  host::DosStatus createLocked(std::string_view path, int& handle, int& lock) override {
    // The lock stays -1 even where an overriding create succeeds, so a double whose callers use
    // the lock must override this call and unlock too.
    lock = -1;
    return create(path, handle);
  }
  // Nothing is removed here; the answer is that of unlock, by default a bad handle.
  host::DosStatus removeLocked(int lock) override { return unlock(lock); }
  host::DosStatus unlock(int lock) override {
    (void)lock;
    return host::DosStatus::Failed(host::dos_code::kInvalidHandle);
  }
  host::DosStatus remove(std::string_view path) override {
    (void)path;
    return host::DosStatus::Failed(host::dos_code::kFileNotFound);
  }
  host::DosStatus rename(std::string_view from, std::string_view to) override {
    (void)from, (void)to;
    return host::DosStatus::Failed(host::dos_code::kFileNotFound);
  }
  void beginListingScope() override {}
  void endListingScope() override {}
};

}  // namespace kaven::test
