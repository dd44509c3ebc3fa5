// Tab on the main screen builds; a build that fails returns to the field.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "app/main_screen.h"
#include "build_fixture.h"
#include "console/keyboard.h"
#include "frontend/main_loop.h"

namespace kaven {
namespace {

struct TabTest : test::BuildFixture {
  TabTest() {
    OnMainScreen();
    app.DataLoaded = true;  // the loop starts on "Source file to compile"
    DrawMainScreen(app);
  }
};

TEST_F(TabTest, ASuccessfulBuildEndsTheLoop) {
  h.keys.type({key::kTab});
  MainLoop(app);
  EXPECT_EQ(tools.Compiled(), std::vector<std::string>{"SRC\\PROG.BAS;"});
  EXPECT_EQ(tools.Linked().size(), 1u);
  EXPECT_FALSE(h.keys.exhausted);
  // The build's screens, the compile's and the link's, were on the shell's
  // screen, and kaven ends there, leaving them in view.
  EXPECT_EQ(h.display.shellScreenUses, 2);
  EXPECT_TRUE(h.display.onShellScreen);
}

TEST_F(TabTest, AFailedBuildGoesBackToEditingTheSameField) {
  tools.compileRules = {{"PROG", 1}};
  h.keys.type({key::kTab, 'x', key::kEsc});
  test::WaitScreens waits(h);
  MainLoop(app);
  ASSERT_EQ(waits.count(), 3u);  // the field, the status line, the field again
  EXPECT_EQ(waits.row(1, 25, 14, 40), "SRC\\PROG.BAS has errors  - press any key");
  EXPECT_EQ(waits.row(2, 1, 22, 20), "Morvath Version 1.22");
  EXPECT_EQ(waits.page(2).cursorRow, SettingRow(SourceFile));
  EXPECT_EQ(waits.page(2).cursorCol, kValueColumn);
  EXPECT_FALSE(h.keys.exhausted);
  EXPECT_TRUE(tools.Linked().empty());
  // The status line was drawn on the build's screen, under the output; the
  // main screen came back on kaven's own.
  EXPECT_EQ(h.display.shellScreenUses, 1);
  EXPECT_FALSE(h.display.onShellScreen);
}

// "/C" without a data file leaves batch mode on over the main screen: a
// build started with Tab tells its failure as batch mode does, and ends
// kaven with exit code 50.
TEST_F(TabTest, InBatchModeAFailedBuildEndsTheProgram) {
  app.options.batch = true;
  std::filesystem::remove(dir.path() / "TOOLS/BC.EXE");
  h.keys.type({key::kTab});
  std::optional<int> exitCode;
  try {
    MainLoop(app);
  } catch (const ProgramEnd& end) {
    exitCode = end.exitCode;
  }
  EXPECT_EQ(exitCode, 50);
  EXPECT_EQ(con.transcript, "Could not locate BC.EXE\r\n");
  EXPECT_EQ(h.keys.waits, 1);  // the field's only: no message box waited
}

}  // namespace
}  // namespace kaven
