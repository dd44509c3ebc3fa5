// The checks before anything is compiled: the tools, the settings, the
// module list and its modules, each told in both modes.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "build_fixture.h"

namespace kaven {
namespace {

namespace fs = std::filesystem;

// Shared by the table-driven tests and the single ones below. It adds the on-screen counterpart of
// the fixture's BatchBuild, so that one arranged fault can be told in both modes.
struct BuildChecksTest : test::BuildFixture {
  // Builds on the main screen; the text of the message box it shows, and
  // whether it left everything else alone.
  std::string InteractiveFailure() {
    OnMainScreen();
    // Stands before Build so that it sees the screens at which the build waits for a key; exactly
    // one is expected, the message box.
    test::WaitScreens waits(h);
    Build();
    EXPECT_EQ(waits.count(), 1u);
    EXPECT_EQ(result, BuildResult::Refused);
    EXPECT_TRUE(tools.runs.empty());
    // With no screen, or more than one, the empty string goes back. No expected text is empty, so
    // the caller's search fails too, without asking for a screen that may not be there.
    return waits.count() == 1 ? waits.row(0, 12) : "";
  }
};

// One fault put into a project that otherwise builds, and the message it must give.
struct CheckCase {
  const char* what;
  std::function<void(BuildChecksTest&)> arrange;
  // Without a line end: on screen it is searched for within the row, in batch it must be the whole
  // output once "\r\n" is added.
  std::string text;
};

const CheckCase kChecks[] = {
    {"no compiler", [](BuildChecksTest& t) { fs::remove(t.dir.path() / "TOOLS/BC.EXE"); },
     "Could not locate BC.EXE"},
    {"the compiler's directory is missing",
     [](BuildChecksTest& t) { t.Set(CompilerPath, "NOWHERE\\TOOLS"); }, "Could not locate BC.EXE"},
    {"a blank compiler path looks in the current directory only",
     [](BuildChecksTest& t) { t.Set(CompilerPath, ""); }, "Could not locate BC.EXE"},
    {"no linker", [](BuildChecksTest& t) { fs::remove(t.dir.path() / "TOOLS/LINK.EXE"); },
     "Could not locate LINK.EXE"},
    {"no source file", [](BuildChecksTest& t) { t.Set(SourceFile, "   "); },
     "No source file specified"},
    {"/NOD without libraries", [](BuildChecksTest& t) { t.Set(LinkSwitches, "/EX /NOD"); },
     "No libraries specified"},
    {"a longer switch in lower case among the additional ones",
     [](BuildChecksTest& t) { t.Set(ExtraLinkSwitches, "/nodefaultlibrarysearch"); },
     "No libraries specified"},
    {"no main source", [](BuildChecksTest& t) { fs::remove(t.dir.path() / "SRC/PROG.BAS"); },
     "Could not find SRC\\PROG.BAS"},
    {"the first missing module of the list",
     [](BuildChecksTest& t) {
       // Two of the three entries have no file; only GONE.BAS, the earlier, is told.
       t.dir.write("SRC/PROG.MAK", "PROG.BAS\r\nGONE.BAS\r\nLOST.BAS\r\n");
     },
     "Could not find SRC\\GONE.BAS"},
    {"an empty line inside the list",
     [](BuildChecksTest& t) { t.dir.write("SRC/PROG.MAK", "PROG.BAS\r\n\r\nPROG.BAS\r\n"); },
     "Could not find SRC\\"},
    {"the entry as written",
     [](BuildChecksTest& t) { t.dir.write("SRC/PROG.MAK", "lib\\gone.bas"); },
     "Could not find lib\\gone.bas"},
    {"an empty list file", [](BuildChecksTest& t) { t.dir.write("SRC/PROG.MAK", ""); },
     "SRC\\PROG.MAK lists no modules"},
    {"a list whose only line is dropped",
     [](BuildChecksTest& t) { t.dir.write("SRC/PROG.MAK", " PROG.BAS\r\n"); },
     "SRC\\PROG.MAK lists no modules"},
    {"a list of an end-of-file mark alone",
     [](BuildChecksTest& t) { t.dir.write("SRC/PROG.MAK", "\x1A"); },
     "SRC\\PROG.MAK lists no modules"},
};

// The parameter is an index into kChecks, so each row runs once through both tests below.
struct EveryCheck : BuildChecksTest, ::testing::WithParamInterface<size_t> {
  const CheckCase& check() const { return kChecks[GetParam()]; }
};

TEST_P(EveryCheck, InteractivelyAMessageBoxAndTheBuildReturns) {
  check().arrange(*this);
  EXPECT_NE(InteractiveFailure().find(check().text), std::string::npos) << check().what;
  EXPECT_EQ(Output(), "");
  EXPECT_FALSE(dir.exists("linktemp"));
}

TEST_P(EveryCheck, InBatchALineAndExitCode50) {
  check().arrange(*this);
  EXPECT_EQ(BatchBuild(), 50) << check().what;
  // Compared whole, so a second message or a "Module name" line would fail here.
  EXPECT_EQ(Output(), check().text + "\r\n") << check().what;
  EXPECT_TRUE(tools.runs.empty()) << check().what;
}

// The range leaves out its end, so the last index is the size less one; a row added to the table
// is picked up by itself.
INSTANTIATE_TEST_SUITE_P(Checks, EveryCheck, ::testing::Range<size_t>(0, std::size(kChecks)));

// All five faults are present at once. Each round expects the message of the first one left, then
// mends that one alone, so the next round must reach the following check.
TEST_F(BuildChecksTest, TheChecksComeInTheirOrder) {
  fs::remove(dir.path() / "TOOLS/BC.EXE");
  fs::remove(dir.path() / "TOOLS/LINK.EXE");
  fs::remove(dir.path() / "SRC/PROG.BAS");
  Set(SourceFile, "");
  Set(LinkSwitches, "/NOD");
  // Each pair holds the repair and the message expected before that repair is made.
  const std::pair<std::function<void()>, std::string> steps[] = {
      {[&] { dir.write("TOOLS/BC.EXE", ""); }, "Could not locate BC.EXE\r\n"},
      {[&] { dir.write("TOOLS/LINK.EXE", ""); }, "Could not locate LINK.EXE\r\n"},
      {[&] { Set(SourceFile, "PROG"); }, "No source file specified\r\n"},
      {[&] { Set(Libraries, "X.LIB"); }, "No libraries specified\r\n"},
      {[&] { dir.write("SRC/PROG.BAS", ""); }, "Could not find SRC\\PROG.BAS\r\n"},
  };
  for (const auto& [fix, text] : steps) {
    // Output gathers over builds: uncleared, the second round would hold the BC.EXE line as well
    // as the LINK.EXE one.
    h.out.text.clear();
    EXPECT_EQ(BatchBuild(), 50);
    EXPECT_EQ(Output(), text);
    fix();
  }
  // With the fifth repair made nothing is left to refuse, which shows that the five faults were
  // the only ones.
  EXPECT_EQ(BatchBuild(), 0);
}

TEST_F(BuildChecksTest, CompileOnlyNeedsNoLinkerButStillLibrariesForNod) {
  app.options.compileOnly = true;
  fs::remove(dir.path() / "TOOLS/LINK.EXE");
  Set(LinkSwitches, "/nod");
  EXPECT_EQ(BatchBuild(), 50);
  EXPECT_EQ(Output(), "No libraries specified\r\n");
  // LINK.EXE is still missing here, so the exit code 0 below shows that it is not asked for.
  Set(Libraries, "X.LIB");
  EXPECT_EQ(BatchBuild(), 0);
  EXPECT_EQ(result, BuildResult::CompiledOnly);
}

TEST_F(BuildChecksTest, TheErrorOfLoadingTheListIsToldAlone) {
  // The list file is the only file a build reads.
  files.fail(test::FsOp::Read, host::DosStatus::DeviceError(host::device_code::kReadFault));
  dir.write("SRC/PROG.MAK", "PROG.BAS\r\nPROG.BAS\r\n");
  // Both entries name a source that exists, so only the failed read can stop this build; the exact
  // output below rules out a further line about an empty list.
  EXPECT_EQ(BatchBuild(), 50);
  EXPECT_EQ(Output(), "Device I/O error\r\n");
  EXPECT_TRUE(tools.runs.empty());
}

}  // namespace
}  // namespace kaven
