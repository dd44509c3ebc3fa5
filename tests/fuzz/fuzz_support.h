// What the fuzz targets share: a scratch directory for the files they write,
// a file layer that keeps every change inside it, a program runner that
// starts nothing, and the check that stops a run on a broken invariant.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/files/posix_file_system.h"
#include "programs/program_runner.h"
#include "support/fake_runner.h"
#include "support/headless_app.h"
#include "support/temp_dir.h"

namespace kaven::fuzz {

// Stops the run with what broke: libFuzzer keeps the input as a crash.
[[noreturn]] void Broken(std::string_view what, std::string_view detail = {});
// The detail is worked out only when the condition fails.
#define KAVEN_FUZZ_CHECK(cond, ...)                                       \
  do {                                                                    \
    if (!(cond)) ::kaven::fuzz::Broken(#cond __VA_OPT__(, ) __VA_ARGS__); \
  } while (0)

// The bytes of one input, taken from the front.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  // The next byte, or 0 when none is left.
  std::uint8_t byte();
  // Everything not taken yet.
  std::string_view rest() const;

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// The scratch directory of this fuzz process, made at the first call and
// removed when the process ends normally.
const test::TempDir& Scratch();

void WriteFile(const std::filesystem::path& file, std::string_view bytes);
std::string ReadFile(const std::filesystem::path& file);
// Every name below root, relative to it, in byte order.
std::vector<std::string> Listing(const std::filesystem::path& root);

// The Linux file layer, fenced in: whatever would change a file outside
// root is refused with "access denied" and counted.  Creating, removing or
// renaming a file outside is never expected (escapes); an attribute change
// or an open for writing outside can be (a module named with its own
// directory has its archive bit cleared), and is only kept from the disk.
class ScratchOnlyFileSystem : public host::PosixFileSystem {
 public:
  explicit ScratchOnlyFileSystem(std::filesystem::path root);

  int escapes = 0;
  int refused = 0;

  host::DosStatus setAttributes(std::string_view path, int attributes) override;
  host::DosStatus clearArchiveBit(std::string_view path, const host::FileStamp& stamp) override;
  host::DosStatus open(std::string_view path, host::OpenMode mode, int& handle) override;
  host::DosStatus create(std::string_view path, int& handle) override;
  host::DosStatus createReplacement(std::string_view path, int& handle) override;
  host::DosStatus createLocked(std::string_view path, int& handle, int& lock) override;
  host::DosStatus remove(std::string_view path) override;
  host::DosStatus rename(std::string_view from, std::string_view to) override;

 private:
  bool inside(std::string_view dosPath);
  host::DosStatus escape();

  std::filesystem::path root_;
};

using RecordingRunner = test::FakeRunner;

// A kaven App on the headless host, its files fenced in below root and its
// programs only noted.  root is the current directory while it lives, and
// only then: libFuzzer reads and writes its own files by paths relative to
// the directory it was started in.
struct FencedApp {
  explicit FencedApp(const std::filesystem::path& root)
      : here(root), files(root), h(files, runner) {}
  FencedApp(const FencedApp&) = delete;
  FencedApp& operator=(const FencedApp&) = delete;

  test::ChangeDir here;
  ScratchOnlyFileSystem files;
  RecordingRunner runner;
  test::HeadlessApp h;
  App& app = h.app;
};

// Runs a part of kaven that may end the program: the exit code it ended
// with, or nothing when it returned.
std::optional<int> ExitCodeOf(const std::function<void()>& part);

}  // namespace kaven::fuzz
