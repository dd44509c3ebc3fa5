// A file system that fails on purpose, for tests of full disks, I/O errors,
// sharing conflicts and files that vanish.  It passes every call on to a
// real file system, except the calls a test picked:
//
//   host::PosixFileSystem real;
//   test::FaultyFileSystem fs(real);
//   // every write fails with a device I/O error:
//   fs.fail(test::FsOp::Write, host::DosStatus::DeviceError(host::device_code::kGeneralFailure));
//   // the second open of a path holding "kaven.cfg" meets a sharing violation:
//   fs.fail(test::FsOp::Open, host::DosStatus::Failed(5, 32))
//       .onPath("kaven.cfg").after(1).times(1);
//   // writes stop after 100 bytes in all, as on a full disk (short writes, no error):
//   fs.shortTransfer(test::FsOp::Write, 100);
//   // something happens just before a call, say the file vanishes:
//   fs.beforeCall = [&](test::FsOp op, std::string_view path) { ... };
//
// A path filter matches when the call's DOS path holds the text, without
// regard to case; calls by handle match the path the handle was opened
// with.  A failed Close still closes the real handle, and a failed
// CommitReplacement drops the new file, so that nothing stays open.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host/file_system.h"

namespace kaven::test {

enum class FsOp {
  FindFiles,
  GetAttributes,
  SetAttributes,
  Open,
  Create,
  CreateReplacement,
  CommitReplacement,
  Read,
  Write,
  Seek,
  Close,
  Remove,
  Rename,
  CreateLocked,
  RemoveLocked
};

struct Fault {
  FsOp op = FsOp::FindFiles;
  host::DosStatus status;    // what a failing call answers
  std::int64_t budget = -1;  // a short transfer: the bytes still moved (-1: a failure)
  std::string path;          // only calls on a path holding this text ("" any)
  int skip = 0;              // matching calls that pass before the fault starts
  int remaining = -1;        // matching calls that fail from then on (-1 every one)

  Fault& onPath(std::string part) {
    path = std::move(part);
    return *this;
  }
  Fault& after(int calls) {
    skip = calls;
    return *this;
  }
  Fault& times(int calls) {
    remaining = calls;
    return *this;
  }
};

class FaultyFileSystem : public host::FileSystem {
 public:
  explicit FaultyFileSystem(host::FileSystem& real) : real_(real) {}

  Fault& fail(FsOp op, host::DosStatus status);
  // Reads or writes that move at most bytes in all, then nothing.
  Fault& shortTransfer(FsOp op, std::int64_t bytes);
  void clearFaults() { faults_.clear(); }
  // How many calls of op were made (failed ones included).
  int calls(FsOp op) const;

  std::function<void(FsOp, std::string_view path)> beforeCall;

  std::string hostPath(std::string_view dosPath) override { return real_.hostPath(dosPath); }
  std::string currentDirectory() override { return real_.currentDirectory(); }
  host::DosStatus findFiles(std::string_view spec, std::vector<host::FoundFile>& found) override;
  // Answered through findFiles, so that its faults apply.
  host::DosStatus findAny(std::string_view spec) override {
    std::vector<host::FoundFile> found;
    return findFiles(spec, found);
  }
  host::DosStatus getAttributes(std::string_view path, int& attributes) override;
  host::DosStatus setAttributes(std::string_view path, int attributes) override;
  host::DosStatus open(std::string_view path, host::OpenMode mode, int& handle) override;
  host::DosStatus create(std::string_view path, int& handle) override;
  host::DosStatus createReplacement(std::string_view path, int& handle) override;
  host::DosStatus commitReplacement(int handle) override;
  host::DosStatus read(int handle, void* buffer, std::uint32_t count, std::uint32_t& done) override;
  host::DosStatus write(int handle, const void* buffer, std::uint32_t count,
                        std::uint32_t& done) override;
  host::DosStatus seek(int handle, std::int64_t offset, host::SeekOrigin origin,
                       std::int64_t& position) override;
  host::DosStatus close(int handle) override;
  host::DosStatus createLocked(std::string_view path, int& handle, int& lock) override;
  host::DosStatus removeLocked(int lock) override;
  host::DosStatus unlock(int lock) override;
  host::DosStatus remove(std::string_view path) override;
  host::DosStatus rename(std::string_view from, std::string_view to) override;
  void beginListingScope() override { real_.beginListingScope(); }
  void endListingScope() override { real_.endListingScope(); }

 private:
  // The fault that takes this call, if any (after beforeCall has run).
  Fault* take(FsOp op, std::string_view path);
  std::string pathOf(int handle) const;
  host::DosStatus opened(host::DosStatus status, std::string_view path, const int& handle);
  template <typename Move>
  host::DosStatus transfer(FsOp op, int handle, std::uint32_t count, std::uint32_t& done,
                           Move move);

  host::FileSystem& real_;
  std::deque<Fault> faults_;  // a Fault& handed out stays valid
  std::map<int, std::string> paths_;
  std::map<int, std::string> lockPaths_;
  std::map<FsOp, int> calls_;
};

}  // namespace kaven::test
