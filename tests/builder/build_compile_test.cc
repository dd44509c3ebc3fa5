// The compile phase: which modules compile, the compiler's command and
// screen, the archive bits, and how a failed compile is told.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "build_fixture.h"
#include "dos/text_utils.h"
#include "support/real_programs.h"

namespace kaven {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// A program of three modules: two beside the main source, one in LIB.
struct CompileTest : test::BuildFixture {
  CompileTest() {
    dir.write("SRC/PROG.MAK", "PROG.BAS\r\nUTIL.BAS\r\nLIB\\EXTRA.BAS\r\n");
    dir.write("SRC/UTIL.BAS", "util\r\n");
    dir.write("LIB/EXTRA.BAS", "extra\r\n");
  }
  bool MainScreenShown() { return test::RowText(con, 1, 22, 20) == "Morvath Version 1.22"; }
  // Builds on the main screen: what the status line said while it waited.
  std::string FailureOnScreen() {
    OnMainScreen();
    test::WaitScreens waits(h);
    Build();
    EXPECT_EQ(waits.count(), 1u);
    EXPECT_TRUE(MainScreenShown());
    return waits.count() == 1 ? Trim(waits.row(0, 25, 14)) : "";
  }
};

const Lines kAllThree = {"SRC\\PROG.BAS;", "SRC\\UTIL.BAS;", "LIB\\EXTRA.BAS;"};

TEST_F(CompileTest, TheFirstBuildCompilesEveryModuleInOrderAndLinksThem) {
  Build();
  EXPECT_EQ(tools.Compiled(), kAllThree);
  EXPECT_EQ(fs::path(tools.runs[0].program), fs::current_path() / "TOOLS" / "BC.EXE");
  for (const char* object : {"PROG.OBJ", "UTIL.OBJ", "EXTRA.OBJ"}) EXPECT_TRUE(dir.exists(object));
  for (const char* source : {"SRC\\PROG.BAS", "SRC\\UTIL.BAS", "LIB\\EXTRA.BAS"})
    EXPECT_FALSE(ArchiveSet(source)) << source;
  EXPECT_EQ(tools.Linked(), Lines{"@linktemp"});
  EXPECT_EQ(tools.responseFile, " PROG+\r\nUTIL+\r\nEXTRA\r\nPROG.EXE\r\n\r\n\r\n");
  EXPECT_EQ(result, BuildResult::Built);
}

TEST_F(CompileTest, OnlyChangedSourcesAndMissingObjectsCompileAgain) {
  Build();
  tools.runs.clear();
  Build();
  EXPECT_EQ(tools.Compiled(), Lines{});  // everything up to date: straight to the link
  EXPECT_EQ(tools.Linked(), Lines{"@linktemp"});

  tools.runs.clear();
  dir.write("SRC/UTIL.BAS", "util, longer now\r\n");  // written anew: the archive bit is set
  fs::remove(dir.path() / "EXTRA.OBJ");
  Build();
  EXPECT_EQ(tools.Compiled(), (Lines{"SRC\\UTIL.BAS;", "LIB\\EXTRA.BAS;"}));
  EXPECT_FALSE(ArchiveSet("SRC\\UTIL.BAS"));
}

// Each module is decided at its turn, counting what the compiles before it
// in the build will have done: listed twice, a module compiles once; of
// UTIL.BAS and LIB\UTIL.BAS, both compiled before and UTIL.OBJ gone, only the
// first compiles, its object being the one linked.  Alike with several
// compiles at once, where two modules that write one object compile one
// after the other.
TEST_F(CompileTest, EachModuleIsDecidedAtItsTurnCountingTheCompilesBeforeIt) {
  struct Fresh : CompileTest {
    void TestBody() override {}
  };
  for (const int jobs : {1, 4}) {
    Fresh t;
    t.dir.write("LIB/UTIL.BAS", "other util\r\n");
    t.app.options.jobs = jobs;
    t.tools.outOfOrder = true;
    t.dir.write("SRC/PROG.MAK", "PROG.BAS\r\nUTIL.BAS\r\nPROG.BAS\r\n");
    EXPECT_EQ(t.BatchBuild(), 0) << t.Output();
    EXPECT_EQ(t.tools.Compiled(), (Lines{"SRC\\PROG.BAS;", "SRC\\UTIL.BAS;"})) << jobs;
    EXPECT_TRUE(t.tools.responseFile.starts_with(" PROG+\r\nUTIL+\r\nPROG\r\n")) << jobs;

    t.dir.write("SRC/PROG.MAK", "UTIL.BAS\r\nLIB\\UTIL.BAS\r\n");
    t.tools.runs.clear();
    t.tools.mostAtOnce = 0;
    fs::remove(t.dir.path() / "UTIL.OBJ");
    t.dir.write("LIB/UTIL.BAS", "other util, saved\r\n");
    EXPECT_EQ(t.BatchBuild(), 0);
    EXPECT_EQ(t.tools.Compiled(), (Lines{"SRC\\UTIL.BAS;", "LIB\\UTIL.BAS;"})) << jobs;
    EXPECT_LE(t.tools.mostAtOnce, 1u) << jobs;
    if (t.ArchiveSet("LIB\\UTIL.BAS")) continue;  // no extended attributes
    t.tools.runs.clear();
    fs::remove(t.dir.path() / "UTIL.OBJ");
    EXPECT_EQ(t.BatchBuild(), 0);
    EXPECT_EQ(t.tools.Compiled(), (Lines{"SRC\\UTIL.BAS;"})) << jobs;
  }
}

// An editor saves UTIL.BAS while its compiler runs: the compiler may have
// read the old text, so the module compiles again next time.  A source that
// stays as it was is marked compiled.
TEST_F(CompileTest, AnEditSavedDuringItsCompileIsCompiledNextTime) {
  if (!dir.keepsExtendedAttributes()) GTEST_SKIP() << "no extended attributes on this file system";
  tools.onRun = [this](const test::FakeRunner::Run& run) {
    if (run.arguments.starts_with("SRC\\UTIL.BAS")) dir.write("SRC/UTIL.BAS", "util, edit\r\n");
  };
  Build();
  EXPECT_FALSE(ArchiveSet("SRC\\PROG.BAS"));
  EXPECT_TRUE(ArchiveSet("SRC\\UTIL.BAS"));
  EXPECT_FALSE(ArchiveSet("LIB\\EXTRA.BAS"));

  tools.onRun = nullptr;
  tools.runs.clear();
  Build();
  EXPECT_EQ(tools.Compiled(), Lines{"SRC\\UTIL.BAS;"});
  EXPECT_FALSE(ArchiveSet("SRC\\UTIL.BAS"));
}

// A source put back from a copy that keeps its times and extended
// attributes (cp -a, rsync -aX, tar --xattrs) carries the old mark; it is a
// new file all the same and compiles again.
TEST_F(CompileTest, ASourceRestoredWithItsTimesAndMarkCompilesAgain) {
  if (!dir.keepsExtendedAttributes()) GTEST_SKIP() << "no extended attributes on this file system";
  Build();
  ASSERT_FALSE(ArchiveSet("SRC\\UTIL.BAS"));
  const std::string util = (dir.path() / "SRC" / "UTIL.BAS").string();
  const std::string restore =
      "cp -a " + util + " " + util + ".kept && mv " + util + ".kept " + util;
  ASSERT_EQ(std::system(restore.c_str()), 0);
  tools.runs.clear();
  Build();
  EXPECT_EQ(tools.Compiled(), Lines{"SRC\\UTIL.BAS;"});
}

// The directories one build read are read again by the next: a file made
// or deleted in between is seen, though no program started to change them.
// Enough modules that the build reads their directories whole, on the file
// layer itself (the fixture's faulty one takes another way to its answers).
TEST_F(CompileTest, ASecondBuildSeesFilesMadeOrDeletedAfterTheFirst) {
  host::PosixFileSystem plain;
  test::FakeTools plainTools;
  test::HeadlessApp other(plain, plainTools);
  other.app.project = app.project;
  other.app.options.batch = other.app.options.compileOnly = true;
  const auto build = [&] {
    try {
      BuildProgram(other.app);
    } catch (const ProgramEnd& end) {
      return end.exitCode;
    }
    return 0;
  };
  std::string list;
  Lines all;
  for (int i = 0; i < 40; ++i) {
    const std::string name = "M" + std::to_string(i) + ".BAS";
    dir.write("SRC/" + name, "m\r\n");
    list += name + "\r\n";
    all.push_back("SRC\\" + name + ";");
  }
  dir.write("SRC/PROG.MAK", list + "LATER.BAS\r\n");
  all.push_back("SRC\\LATER.BAS;");
  EXPECT_EQ(build(), 50);  // LATER.BAS is missing: stopped before any tool
  EXPECT_TRUE(plainTools.runs.empty());
  dir.write("SRC/LATER.BAS", "later\r\n");
  EXPECT_EQ(build(), 0);
  EXPECT_EQ(plainTools.Compiled(), all);

  plainTools.runs.clear();
  EXPECT_EQ(build(), 0);  // all up to date: nothing runs
  EXPECT_TRUE(plainTools.runs.empty());
  fs::remove(dir.path() / "LATER.OBJ");
  EXPECT_EQ(build(), 0);
  EXPECT_EQ(plainTools.Compiled(), Lines{"SRC\\LATER.BAS;"});
}

TEST_F(CompileTest, ALowerCaseEntryLooksForAnObjectWithItsOwnExtension) {
  dir.write("SRC/PROG.MAK", "PROG.BAS\r\nutil.bas\r\n");
  OnMainScreen();
  Build();
  EXPECT_EQ(tools.Compiled(), (Lines{"SRC\\PROG.BAS;", "SRC\\util.bas;"}));
  EXPECT_TRUE(dir.exists("util.bas.OBJ"));
  EXPECT_EQ(tools.responseFile, " PROG+\r\nutil.bas\r\nPROG.EXE\r\n\r\n\r\n");
  tools.runs.clear();
  Build();
  EXPECT_EQ(tools.Compiled(), Lines{});
}

TEST_F(CompileTest, TheCommandCarriesTheSwitchesRightAfterTheModule) {
  Set(CompilerSwitches, "  /O /E  ");
  Build();
  EXPECT_EQ(tools.Compiled(),
            (Lines{"SRC\\PROG.BAS/O /E;", "SRC\\UTIL.BAS/O /E;", "LIB\\EXTRA.BAS/O /E;"}));
  // The module is one path word, whatever it holds; the switches are text.
  const std::vector<programs::Word>& words = tools.runs.at(0).words;
  ASSERT_EQ(words.size(), 2u);
  EXPECT_TRUE(words[0].isPath && words[0].text == "SRC\\PROG.BAS");
  EXPECT_TRUE(!words[1].isPath && words[1].text == "/O /E;");
}

TEST_F(CompileTest, ABlankCompilerPathRunsTheCompilerOfTheCurrentDirectory) {
  dir.write("BC.EXE", "");
  Set(CompilerPath, "");
  Build();
  EXPECT_EQ(fs::path(tools.runs.at(0).program), fs::current_path() / "BC.EXE");
}

// The compiler writes on from the third row, under the module's name and an
// empty row; the linker gets a screen of its own.
TEST_F(CompileTest, EachCompilerRunsOnAClearedScreenUnderTheModulesName) {
  dir.write("SRC/PROG.MAK", "prog.BAS\r\nLIB\\Extra.BAS\r\n");
  OnMainScreen();
  Lines seen;
  tools.onRun = [this, &seen](const test::FakeRunner::Run&) {
    seen.push_back(Trim(test::RowText(con, 1)));
    for (int row = 2; row <= 25; ++row) EXPECT_EQ(Trim(test::RowText(con, row)), "") << row;
    EXPECT_EQ(con.page.cursorRow, seen.back().empty() ? 1 : 3);
    EXPECT_EQ(con.page.cursorCol, 1);
    EXPECT_FALSE(con.page.cursorHidden());
  };
  Build();
  EXPECT_EQ(seen, (Lines{"Module name: SRC\\PROG.BAS", "Module name: LIB\\EXTRA.BAS", ""}));
  EXPECT_EQ(tools.Compiled(), (Lines{"SRC\\prog.BAS;", "LIB\\Extra.BAS;"}));
}

TEST_F(CompileTest, CompileOnlyFinishesWithoutALink) {
  app.options.compileOnly = true;
  OnMainScreen();
  Build();
  EXPECT_EQ(tools.Compiled(), kAllThree);
  EXPECT_EQ(tools.Linked(), Lines{});
  EXPECT_FALSE(dir.exists("linktemp"));
  EXPECT_EQ(result, BuildResult::CompiledOnly);
}

// A failed module stops the build; those before it keep their objects and
// cleared bits, so the next build goes on from it.
TEST_F(CompileTest, AFailedModuleIsToldUnderTheCompilersOutputAndTheNextBuildGoesOnFromIt) {
  tools.compileRules = {{"UTIL", 1}};
  EXPECT_EQ(FailureOnScreen(), "SRC\\UTIL.BAS has errors  - press any key");
  EXPECT_EQ(tools.Compiled(), (Lines{"SRC\\PROG.BAS;", "SRC\\UTIL.BAS;"}));
  EXPECT_EQ(tools.Linked(), Lines{});
  EXPECT_EQ(result, BuildResult::Failed);
  EXPECT_FALSE(ArchiveSet("SRC\\PROG.BAS"));
  EXPECT_TRUE(ArchiveSet("SRC\\UTIL.BAS"));
  EXPECT_TRUE(ArchiveSet("LIB\\EXTRA.BAS"));

  tools.runs.clear();
  tools.compileRules.clear();
  Build();
  EXPECT_EQ(tools.Compiled(), (Lines{"SRC\\UTIL.BAS;", "LIB\\EXTRA.BAS;"}));
  EXPECT_EQ(result, BuildResult::Built);
}

struct StatusCase {
  int status;
  std::string onScreen;  // after the module's upper-cased name, or alone
  std::string batch;     // the lines after "Module name: ..."
};

TEST_F(CompileTest, HowTheCompilerEndedDecidesWhatIsTold) {
  const std::string module = "SRC\\UTIL.BAS";
  const StatusCase cases[] = {
      {1, module + " has errors  - press any key", "\r\nErrors in " + module + "\r\n"},
      {255, module + " has errors  - press any key", "\r\nErrors in " + module + "\r\n"},
      {256, "User abort  - press any key", "\r\n    KAVEN.EXE - Batch aborted by user\r\n"},
      {512 + 15, module + " has errors  - press any key", "\r\nErrors in " + module + "\r\n"},
      {768, module + " has errors  - press any key", ""},  // stayed resident
      {-1, "Could not start BC.EXE for " + module + " - press any key",
       "\r\nCould not start BC.EXE for " + module + "\r\n"},
  };
  for (const StatusCase& c : cases) {
    SCOPED_TRACE(c.status);
    dir.write("SRC/PROG.MAK", "PROG.BAS\r\nutil.bas\r\n");
    tools.compileRules = {{"util", c.status}};
    fs::remove(dir.path() / "util.bas.OBJ");
    EXPECT_EQ(FailureOnScreen(), c.onScreen);
    EXPECT_EQ(result, BuildResult::Failed);  // 256: an interrupt kaven itself never had
    EXPECT_TRUE(ArchiveSet("SRC\\util.bas"));

    h.out.text.clear();
    EXPECT_EQ(BatchBuild(), 50);
    EXPECT_EQ(Output(), "Module name: " + module + "\r\n\r\n" + c.batch);
    EXPECT_TRUE(tools.Linked().empty());
    app.options.batch = false;
  }
}

// The status line holds 67 characters: a long module name is left out
// rather than the prompt for the key.
TEST_F(CompileTest, ACompilerThatDidNotStartIsToldWithinTheStatusLine) {
  const std::string name = "A_RATHER_LONG_MODULE_NAME_INDEED.BAS";
  dir.write("SRC/" + name, "");
  dir.write("SRC/PROG.MAK", name);
  tools.compileRules = {{"LONG", -1}};
  EXPECT_EQ(FailureOnScreen(), "Could not start BC.EXE - press any key");
  EXPECT_FALSE(dir.exists("A_RATHER_LONG_MODULE_NAME_INDEED.OBJ"));
}

// "Could not start BC.EXE for " and the module, and the prompt: 67
// characters fit whole, 68 lose the module.
TEST_F(CompileTest, TheModuleIsToldWhenTheStatusLineHoldsItExactly) {
  for (const auto& [name, shown] :
       {std::pair{"ABCDEFGHIJKLMNOP.BAS", true}, std::pair{"ABCDEFGHIJKLMNOPQ.BAS", false}}) {
    dir.write(std::string("SRC/") + name, "");
    dir.write("SRC/PROG.MAK", name);
    tools.compileRules = {{"ABCD", -1}};
    const std::string full =
        "Could not start BC.EXE for SRC\\" + std::string(name) + " - press any key";
    EXPECT_EQ(full.size(), shown ? 67u : 68u);
    EXPECT_EQ(FailureOnScreen(), shown ? full : "Could not start BC.EXE - press any key");
  }
}

}  // namespace
}  // namespace kaven

namespace kaven {
namespace {

// On the real host: a BC.EXE that is no program does not start (-1), and
// that is a failed module, not a compiled one.
TEST(CompilerThatDoesNotStart, IsAFailedModuleOnTheRealHost) {
  test::TempDir dir;
  const test::ChangeDir here(dir.path());
  dir.write("TOOLS/BC.EXE", "not a program\n");  // and not executable either
  dir.write("SRC/PROG.BAS", "PRINT\r\n");
  test::RealPrograms real;
  test::HeadlessApp h(real.files, real.programs);
  h.app.project[CompilerPath].assign("TOOLS");
  h.app.project[SourcePath].assign("SRC");
  h.app.project[SourceFile].assign("PROG");
  h.app.options.compileOnly = true;
  h.app.options.batch = true;
  try {
    BuildProgram(h.app);
    ADD_FAILURE() << "the build went through";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.exitCode, 50);
  }
  EXPECT_EQ(h.out.text,
            "Module name: SRC\\PROG.BAS\r\n\r\n\r\nCould not start BC.EXE for SRC\\PROG.BAS\r\n");
  EXPECT_TRUE(GetAttributes(h.app.dos, "SRC\\PROG.BAS") & host::attribute::kArchive);
}

}  // namespace
}  // namespace kaven
