// Start-up in its order and the way out.
#include "frontend/startup.h"

#include <gtest/gtest.h>

#include "console/keyboard.h"
#include "support/table.h"
#include "support/test_app.h"

namespace kaven {
namespace {

using test::RowText;

TEST(StartupTest, RefusesDosVersionsBelow3BeforeAnythingElse) {
  test::TestApp t;
  t.system.version = 211;
  t.dir.write("linker.lnk", std::string(585, 'x'));
  EXPECT_EQ(RunKaven(t.app, "/C PROJ"), 0);
  EXPECT_EQ(t.out.text, "\nSorry, requires DOS 3.0 or later.\r\n");
  EXPECT_FALSE(t.display.fullScreen);
  EXPECT_EQ(t.keys.waits, 0);
  EXPECT_TRUE(t.app.project[CompilerPath].str().empty() ||
              t.app.project[CompilerPath].str()[0] == ' ');
}

// Text that never reached standard output fails a run that would have
// ended well, with a line on standard error; a failure stays a failure.
TEST(StartupTest, OutputThatNeverArrivedFailsTheRun) {
  const struct {
    const char* tail;
    int exitCode;
  } cases[] = {{"/C PROJ", 0}, {"/X", 50}};
  for (const auto& c : cases) {
    for (const bool full : {false, true}) {
      test::TestApp t;
      if (c.exitCode == 0) t.system.version = 211;  // the refusal is no failure
      t.out.full = full;
      EXPECT_EQ(RunKaven(t.app, c.tail), full ? 50 : c.exitCode) << c.tail;
      EXPECT_EQ(t.out.errors, full ? "kaven: cannot write to standard output\n" : "") << c.tail;
    }
  }
}

TEST(StartupTest, WorksOutTheProgramDirectory) {
  struct Case {
    const char* path;
    const char* dir;
  };
  const Case cases[] = {
      {"C:\\TOOLS\\KAVEN.EXE", "C:\\TOOLS\\"},
      {"\\TOOLS\\KAVEN.EXE", "C:\\TOOLS\\"},
      {"/work/build/kaven", "C:/work/build/"},
      {"D:/x\\y/kaven", "D:/x\\y/"},
      {"KAVEN.EXE", ""},
  };
  for (const Case& c : cases) {
    test::TestApp t;
    t.system.path = c.path;
    EXPECT_EQ(WorkOutProgramDirectory(t.app.dos), c.dir) << c.path;
  }
}

TEST(StartupTest, RunsOnTheFullScreenAndPutsTheFormerModeBack) {
  test::TestApp t;
  t.display.startMode = {80, 43};
  t.app.console.shellMode = t.display.initialMode();  // as if found at start
  bool fullWhileRunning = false;
  t.keys.onWait = [&] { fullWhileRunning = t.display.fullScreen && t.display.mode.rows == 25; };
  t.keys.type({key::kEsc});
  EXPECT_EQ(RunKaven(t.app, ""), 0);
  EXPECT_TRUE(fullWhileRunning);
  EXPECT_FALSE(t.display.fullScreen);
  EXPECT_EQ(t.display.mode.rows, 43);
}

TEST(StartupTest, TheDefaultDataFileIsReadAndTheLoopStartsOnTheSourceFile) {
  test::TestApp t;
  std::string bytes(585, ' ');
  bytes.replace(0, 8, "C:\\TOOLS");
  t.dir.write("linker.lnk", bytes);
  std::string row7;
  int cursorRow = 0;
  t.keys.onWait = [&] {
    row7 = RowText(t.con(), 7, 32, 8);
    cursorRow = t.con().page.cursorRow;
  };
  t.keys.type({key::kEsc});
  EXPECT_EQ(RunKaven(t.app, ""), 0);
  EXPECT_EQ(row7, "C:\\TOOLS");
  EXPECT_EQ(cursorRow, 20);
  EXPECT_TRUE(t.app.DataLoaded);
}

TEST(StartupTest, ADefaultDataFileOfAnotherSizeIsNotReadYetCountsAsRead) {
  test::TestApp t;
  t.dir.write("linker.lnk", std::string(100, 'x'));
  t.keys.type({'S', key::kEsc});
  EXPECT_EQ(RunKaven(t.app, ""), 0);
  EXPECT_TRUE(t.app.DataLoaded);
  EXPECT_EQ(t.app.project[SourceFile].str().substr(0, 2), "S ");
  EXPECT_EQ(t.app.project[CompilerPath], Setting());
}

// The data file of the command line takes the place of the default one.
TEST(StartupTest, ADataFileReadByTheCommandLineKeepsTheDefaultOneUnread) {
  test::TestApp t;
  std::string defaults(585, ' '), named(585, ' ');
  defaults.replace(0, 7, "DEFAULT");
  named.replace(0, 5, "NAMED");
  t.dir.write("linker.lnk", defaults);
  t.dir.write("PROJ.LNK", named);
  t.keys.type({key::kEsc});
  EXPECT_EQ(RunKaven(t.app, "  /r proj"), 0);
  EXPECT_TRUE(t.app.DataLoaded);
  EXPECT_EQ(t.app.project[CompilerPath].str().substr(0, 8), "NAMED   ");
}

TEST(StartupTest, WithoutADataFileTheLoopStartsOnTheCompilerPath) {
  test::TestApp t;
  int cursorRow = 0;
  t.keys.onWait = [&] { cursorRow = t.con().page.cursorRow; };
  t.keys.type({key::kEsc});
  EXPECT_EQ(RunKaven(t.app, ""), 0);
  EXPECT_EQ(cursorRow, 7);
  EXPECT_FALSE(t.app.DataLoaded);
}

// Where no one could see the main screen, kaven says so and touches
// nothing; what ends before the main screen (a batch build, a refused
// command line) is not affected.
TEST(StartupTest, WithoutATerminalTheMainScreenIsRefusedWithExitCode50) {
  struct Case {
    const char* name;  // the command tail
    int exitCode;
    bool refused;  // the one line on standard error
  };
  const Case cases[] = {
      {"", 50, true},           {"/C", 50, true},  {"/Q /R PROJ", 50, true},
      {"/C NOSUCH", 50, false}, {"/X", 50, false},
  };
  test::ForEachRow(cases, [](const Case& c) {
    test::TestApp t;
    t.display.terminal = false;
    t.dir.write("PROJ.LNK", std::string(585, ' '));
    EXPECT_EQ(RunKaven(t.app, c.name), c.exitCode);
    EXPECT_EQ(t.out.errors.empty(), !c.refused);
    if (c.refused) {
      EXPECT_EQ(t.out.errors.find('\n'), t.out.errors.size() - 1);
      EXPECT_NE(t.out.errors.find("terminal"), std::string::npos);
      EXPECT_EQ(t.out.text, "");
      EXPECT_EQ(t.display.presents, 0);
    }
    EXPECT_FALSE(t.display.fullScreen);
    EXPECT_FALSE(t.dir.exists("kaven.cfg"));
    EXPECT_EQ(t.keys.waits, 0);
  });
}

// An installed kaven keeps its files in the user's directory, made at
// start-up, and reads the help file there before the one installed with it.
TEST(StartupTest, AnInstalledKavenUsesTheUsersDirectoryAndTheInstalledHelp) {
  for (const bool ownHelp : {false, true}) {
    test::TestApp t;
    t.system.own = {.directory = t.dir.dos() + "user/", .helpDirectory = t.dir.dos() + "share/"};
    std::string bytes(585, ' ');
    bytes.replace(0, 6, "C:\\OWN");
    t.dir.write("user/linker.lnk", bytes);
    t.dir.write("linker.lnk", std::string(585, 'x'));  // beside the program: not read
    t.dir.write("share/kaven.hlp", "B\x1F");
    if (ownHelp) t.dir.write("user/kaven.hlp", "A\x1F");
    std::string row7;
    t.keys.onWait = [&] { row7 = RowText(t.con(), 7, 32, 6); };
    t.keys.type({key::kEsc});
    EXPECT_EQ(RunKaven(t.app, ""), 0);
    EXPECT_EQ(t.app.ProgramDirectory, t.dir.dos() + "user/");
    EXPECT_EQ(t.system.directoriesMade, 1);
    EXPECT_EQ(row7, "C:\\OWN");
    EXPECT_TRUE(t.app.HelpLoaded);
    EXPECT_EQ(t.app.HelpPages[1], ownHelp ? 0x1F41 : 0x1F42) << ownHelp;
  }
}

// Without a terminal an installed kaven makes not even its own directory;
// a batch build reads from it without making it.
TEST(StartupTest, AnInstalledKavenMakesItsDirectoryOnlyForItsScreen) {
  for (const char* tail : {"", "/C PROJ"}) {
    test::TestApp t;
    t.system.own = {.directory = t.dir.dos() + "user/", .helpDirectory = t.dir.dos() + "share/"};
    t.display.terminal = false;
    EXPECT_EQ(RunKaven(t.app, tail), 50) << tail;
    EXPECT_EQ(t.system.directoriesMade, 0) << tail;
  }
}

TEST(StartupTest, AKavenNotInstalledKeepsItsFilesBesideIt) {
  test::TestApp t;
  t.keys.type({key::kEsc});
  EXPECT_EQ(RunKaven(t.app, ""), 0);
  EXPECT_EQ(t.app.ProgramDirectory, t.dir.dos());
  EXPECT_EQ(t.system.directoriesMade, 0);
  EXPECT_FALSE(t.app.HelpLoaded);
}

}  // namespace
}  // namespace kaven
