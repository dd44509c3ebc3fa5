// Tab on the main screen builds; a build that fails returns to the field.
#include <gtest/gtest.h>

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
}

}  // namespace
}  // namespace kaven
