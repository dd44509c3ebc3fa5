// A build whose module list file holds any bytes, beside a main source, with
// sample settings, a compiler and a linker that are never started (the
// runner notes them and answers 0).  Whatever the list says: only those two
// tools run, every module compiled is linked, in order, through a response
// file of well-formed CR LF lines; the response file is gone afterwards;
// nothing is made, removed or left behind in the directories, and nothing
// at all is made outside them; a batch build ends only with 50 and a line
// that tells why.
//
// Input: one byte of choices (bit 0 batch mode, bit 1 compile only, bit 2
// stub files, bit 3 libraries, bit 4 link switches, bit 5 compiler
// switches), then the module list.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "builder/build_project.h"
#include "dos/dos_path.h"
#include "frontend/build_outcome.h"
#include "fuzz/fuzz_support.h"

namespace kaven {
namespace {

namespace fs = std::filesystem;

struct Fixture {
  fs::path root = fuzz::Scratch().path();
  std::vector<std::string> listing;

  Fixture() {
    for (const char* name : {"TOOLS/BC.EXE", "TOOLS/LINK.EXE", "SRC/PROG.BAS", "SRC/A.BAS",
                             "SRC/B.BAS", "SRC/lower.bas", "SRC/SUB/C.BAS", "SRC/PROG.MAK"})
      fuzz::WriteFile(root / name, "PRINT\r\n");
    listing = fuzz::Listing(root);
  }
};

struct Choices {
  bool batch, compileOnly, stubs, libraries, linkSwitches, compilerSwitches;
};

void SampleSettings(ProjectData& p, const Choices& c) {
  p[CompilerPath].assign("TOOLS");
  p[LinkerPath].assign("TOOLS\\");
  p[SourcePath].assign("SRC");
  p[SourceFile].assign("prog");
  p[ExeName].assign("PROG.EXE");
  if (c.stubs) {
    p[StubPath].assign("STUBS");
    p[StubFiles].assign("NOCOM.OBJ");
    p[ExtraStubFiles].assign("X+  D:Y");
  }
  if (c.libraries) {
    p[LibraryPath].assign("LIB");
    p[Libraries].assign("A.LIB B.LIB+");
  }
  if (c.linkSwitches) {
    p[LinkSwitches].assign("/EX /NOD");
    p[ExtraLinkSwitches].assign("/SE:256");
  }
  if (c.compilerSwitches) p[CompilerSwitches].assign(" /O /E ");
}

// The lines of a text of CR LF lines; false when a CR or LF stands alone or
// the last line has no line end.
bool CrLfLines(const std::string& text, std::vector<std::string>& lines) {
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find("\r\n", at);
    if (end == std::string::npos) return false;
    lines.push_back(text.substr(at, end - at));
    if (lines.back().find_first_of("\r\n") != std::string::npos) return false;
    at = end + 2;
  }
  return !text.empty();
}

// The response file names the modules compiled, in order, after the
// switches; then the stubs, the run file, the map file, the libraries and
// an empty line.
void CheckResponseFile(const std::string& text, const std::vector<std::string>& modules,
                       const Choices& c) {
  std::vector<std::string> lines;
  KAVEN_FUZZ_CHECK(CrLfLines(text, lines), "the response file is CR LF lines");
  const std::vector<std::string> stubs = {"STUBS\\NOCOM.OBJ+", "STUBS\\X+", "D:Y"};
  const std::vector<std::string> libraries = {"LIB\\A.LIB+", "LIB\\B.LIB"};
  const size_t stubCount = c.stubs ? stubs.size() : 0;
  const size_t libraryCount = c.libraries ? libraries.size() : 0;
  KAVEN_FUZZ_CHECK(lines.size() == modules.size() + stubCount + 3 + libraryCount,
                   "one line for each module, stub and library, and three more");
  const std::string switches = c.linkSwitches ? "/EX /NOD /SE:256 " : " ";
  KAVEN_FUZZ_CHECK(lines[0].compare(0, switches.size(), switches) == 0, "the switches come first");
  lines[0].erase(0, switches.size());
  for (size_t i = 0; i < modules.size(); ++i) {
    const bool more = i + 1 < modules.size() || c.stubs;
    KAVEN_FUZZ_CHECK(lines[i] == BaseName(modules[i]) + (more ? "+" : ""),
                     "object line " + std::to_string(i) + " names the module compiled");
  }
  size_t at = modules.size();
  for (size_t i = 0; i < stubCount; ++i) KAVEN_FUZZ_CHECK(lines[at++] == stubs[i]);
  KAVEN_FUZZ_CHECK(lines[at++] == "PROG.EXE" && lines[at++].empty(), "run file, no map file");
  for (size_t i = 0; i < libraryCount; ++i) KAVEN_FUZZ_CHECK(lines[at++] == libraries[i]);
  KAVEN_FUZZ_CHECK(lines[at].empty(), "an empty line ends the answers");
}

}  // namespace
}  // namespace kaven

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kaven;
  static const Fixture fixture;
  fuzz::Input in(data, size);
  const std::uint8_t b = in.byte();
  const Choices c{(b & 1) != 0, (b & 2) != 0,  (b & 4) != 0,
                  (b & 8) != 0, (b & 16) != 0, (b & 32) != 0};
  fuzz::WriteFile(fixture.root / "SRC/PROG.MAK", in.rest());

  fuzz::FencedApp f(fixture.root);
  App& app = f.app;
  app.options.batch = c.batch;
  app.options.compileOnly = c.compileOnly;
  SampleSettings(app.project, c);
  const ProjectData settings = app.project;
  const std::string compiler = f.files.hostPath("TOOLS\\BC.EXE");
  const std::string linker = f.files.hostPath("TOOLS\\LINK.EXE");

  // What the compiler was given, and the response file as the linker found it.
  std::vector<std::string> compiled;
  std::string responseFile;
  bool linked = false;
  const std::string switches = c.compilerSwitches ? "/O /E;" : ";";
  f.runner.onRun = [&](const fuzz::RecordingRunner::Run& run) {
    KAVEN_FUZZ_CHECK(!linked, "nothing runs after the linker");
    if (run.program == linker) {
      KAVEN_FUZZ_CHECK(run.arguments == "@linktemp");
      responseFile = fuzz::ReadFile(fixture.root / "linktemp");
      linked = true;
      return;
    }
    KAVEN_FUZZ_CHECK(run.program == compiler,
                     "only the compiler and the linker run: " + run.program);
    const size_t at = run.arguments.size() - std::min(run.arguments.size(), switches.size());
    KAVEN_FUZZ_CHECK(run.arguments.compare(at, std::string::npos, switches) == 0,
                     "the switches end the compiler's command");
    compiled.push_back(run.arguments.substr(0, at));
  };

  BuildResult result = BuildResult::Refused;
  const std::optional<int> exitCode = fuzz::ExitCodeOf([&] {
    BuildAndDecide(app, [&](BuildReport& report) { return result = BuildProject(app, report); });
  });
  const bool ended = exitCode.has_value();

  KAVEN_FUZZ_CHECK(!ended || (c.batch && *exitCode == 50), "only a failed batch build ends");
  KAVEN_FUZZ_CHECK(!ended || !f.h.out.text.empty(), "a failed batch build says why");
  KAVEN_FUZZ_CHECK(app.project == settings, "the settings stay as they were");
  KAVEN_FUZZ_CHECK(!linked || !c.compileOnly, "compile only never links");
  if (linked) {
    KAVEN_FUZZ_CHECK(result == BuildResult::Built, "a link that went well ends the program");
    CheckResponseFile(responseFile, compiled, c);
  } else if (result == BuildResult::CompiledOnly) {
    KAVEN_FUZZ_CHECK(c.compileOnly && !ended, "only a compile-only build ends without a link");
  } else {
    KAVEN_FUZZ_CHECK(!WentWell(result) && (ended || f.h.keys.waits > 0),
                     "a build that stops says why");
  }
  KAVEN_FUZZ_CHECK(f.files.escapes == 0, "nothing is made, removed or renamed outside");
  KAVEN_FUZZ_CHECK(fuzz::Listing(fixture.root) == fixture.listing,
                   "the response file is gone and nothing is left behind");
  return 0;
}
