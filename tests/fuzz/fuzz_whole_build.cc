// The whole build fed from outside: any thirteen settings and any module
// list, in batch or interactive mode, compile only or not, with tools that
// pass or fail as the input says.  The compiler and the linker are never
// started (the runner notes them and answers).  Whatever the input: only
// those two tools run, the linker is given "@linktemp" and nothing else,
// linktemp is gone afterwards, nothing is made, removed or left behind in
// the scratch directory and nothing at all is made outside it, and a batch
// build ends only with 50.
//
// Input: one byte of choices (bit 0 batch mode, bit 1 compile only, bits 2
// to 4 the compiler's status, bits 5 to 7 the linker's); then, for each of
// the thirteen settings in order, one byte: below 128 the setting keeps its
// sample value, from 128 on the next (byte - 128) % 46 bytes are its text;
// then the module list.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "frontend/build_outcome.h"
#include "fuzz/fuzz_support.h"

namespace kaven {
namespace {

namespace fs = std::filesystem;

// Normal ends, failures, an interrupt, a signal, and a tool not started.
constexpr std::array<int, 8> kStatuses = {0, 0, 1, 2, 256, 512 + 9, -1, 0};

constexpr std::array<const char*, kSettingCount> kSamples = {
    "TOOLS",    "TOOLS\\", "SRC",       "LIB",  "STUBS", " /O ",    "/EX",
    "/SE:256 ", "A.LIB+",  "NOCOM.OBJ", "X+ Y", "prog",  "PROG.EXE"};

struct Fixture {
  fs::path root = fuzz::Scratch().path();
  std::vector<std::string> listing;

  Fixture() {
    for (const char* name :
         {"TOOLS/BC.EXE", "TOOLS/LINK.EXE", "SRC/PROG.BAS", "SRC/A.BAS", "SRC/SUB/C.BAS",
          "SRC/PROG.MAK", "LIB/A.LIB", "STUBS/NOCOM.OBJ", "PROG.OBJ"})
      fuzz::WriteFile(root / name, "PRINT\r\n");
    listing = fuzz::Listing(root);
  }
};

void TakeSettings(fuzz::Input& in, ProjectData& p) {
  for (int n = 1; n <= kSettingCount; ++n) {
    const std::uint8_t how = in.byte();
    if (how < 128) {
      p[n].assign(kSamples[static_cast<size_t>(n - 1)]);
      continue;
    }
    std::string text;
    for (int i = 0; i < (how - 128) % 46; ++i) text += static_cast<char>(in.byte());
    p[n].assign(text);
  }
}

bool SameFile(const fs::path& a, const fs::path& b) {
  std::error_code ignored;
  return fs::equivalent(a, b, ignored);
}

}  // namespace
}  // namespace kaven

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kaven;
  static const Fixture fixture;
  fuzz::Input in(data, size);
  const std::uint8_t choices = in.byte();
  fuzz::FencedApp f(fixture.root);
  App& app = f.app;
  app.options.batch = (choices & 1) != 0;
  app.options.compileOnly = (choices & 2) != 0;
  const int compilerStatus = kStatuses[(choices >> 2) & 7];
  const int linkerStatus = kStatuses[(choices >> 5) & 7];
  TakeSettings(in, app.project);
  fuzz::WriteFile(fixture.root / "SRC/PROG.MAK", in.rest());

  bool linked = false;
  f.runner.answer = [&](const fuzz::RecordingRunner::Run& run) {
    KAVEN_FUZZ_CHECK(!linked, "nothing runs after the linker");
    if (SameFile(run.program, fixture.root / "TOOLS/LINK.EXE")) {
      KAVEN_FUZZ_CHECK(!app.options.compileOnly, "compile only never links");
      KAVEN_FUZZ_CHECK(run.arguments == "@linktemp", "the linker is given @linktemp");
      KAVEN_FUZZ_CHECK(fs::is_regular_file(fixture.root / "linktemp"),
                       "the response file is there for the linker");
      linked = true;
      return linkerStatus;
    }
    KAVEN_FUZZ_CHECK(SameFile(run.program, fixture.root / "TOOLS/BC.EXE"),
                     "only the compiler and the linker run: " + run.program);
    return compilerStatus;
  };

  const std::optional<int> exitCode = fuzz::ExitCodeOf([&] { BuildProgram(app); });
  KAVEN_FUZZ_CHECK(!exitCode || (app.options.batch && *exitCode == 50),
                   "only a failed batch build ends the program, with 50");
  KAVEN_FUZZ_CHECK(f.files.escapes == 0, "nothing is made, removed or renamed outside");
  KAVEN_FUZZ_CHECK(!fs::exists(fs::symlink_status(fixture.root / "linktemp")),
                   "linktemp is gone afterwards");
  KAVEN_FUZZ_CHECK(fuzz::Listing(fixture.root) == fixture.listing,
                   "nothing is left behind in the scratch directory");
  return 0;
}
