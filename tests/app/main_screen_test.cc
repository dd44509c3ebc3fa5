// The main screen, cell for cell, and the main loop's keys.
#include "app/main_screen.h"

#include <gtest/gtest.h>

#include "console/keyboard.h"
#include "console/screen.h"
#include "frontend/main_loop.h"
#include "support/table.h"
#include "support/test_app.h"

namespace kaven {
namespace {

using test::AttrAt;
using test::RowText;

struct MainScreenTest : ::testing::Test {
  test::TestApp t;
  App& app = t.app;
  Console& con = t.con();
  void SetUp() override { SetTextMode(con, 80, 25); }
};

TEST_F(MainScreenTest, DrawsEveryTextAtItsPlaceInTheDefaultColours) {
  app.project[CompilerPath].assign("C:\\TOOLS");
  DrawMainScreen(app);

  EXPECT_EQ(RowText(con, 1), std::string(21, ' ') + "Morvath Version 1.22" + std::string(39, ' '));
  EXPECT_TRUE(test::AllAttr(con, 1, 1, 1, 80, 0x1E));
  const std::string keyLine =
      "     F1 Help    F2 Save Data    F3 Read Data    F4 Set Colors    Esc Exit";
  EXPECT_EQ(RowText(con, 25, 2, static_cast<int>(keyLine.size())), keyLine);
  EXPECT_EQ(RowText(con, 25, 1, 1), " ");
  EXPECT_TRUE(test::AllAttr(con, 25, 1, 25, 80, 0x4F));

  EXPECT_EQ(RowText(con, 3, 4, 74), "\xDA" + std::string(72, '\xC4') + "\xBF");
  EXPECT_EQ(RowText(con, 4, 4, 74),
            "\xB3  Place the relevant path and file information into the areas provided  \xB3");
  EXPECT_EQ(RowText(con, 5, 5, 72),
            "  below. When done, press the TAB key to compile and link your program. ");
  EXPECT_EQ(RowText(con, 6, 4, 74), "\xC0" + std::string(72, '\xC4') + "\xD9");

  const int rows[] = {7, 8, 9, 10, 11, 13, 14, 15, 16, 17, 18, 20, 21};
  for (int k = 1; k <= 13; ++k) {
    EXPECT_EQ(SettingRow(k), rows[k - 1]);
    EXPECT_EQ(RowText(con, rows[k - 1], 4, 27), Label(k));
    EXPECT_EQ(AttrAt(con, rows[k - 1], 4), 0x70);
    EXPECT_TRUE(test::AllAttr(con, rows[k - 1], 32, rows[k - 1], 76, 0x07)) << k;
  }
  EXPECT_EQ(RowText(con, 7, 32, 45), "C:\\TOOLS" + std::string(37, ' '));
  EXPECT_EQ(RowText(con, 20, 4, 27), "Source file to compile.....");
  EXPECT_EQ(RowText(con, 21, 4, 27), "Run-time file name [.EXE]..");
  for (int row : {2, 12, 19, 22, 23, 24}) {
    EXPECT_EQ(RowText(con, row), std::string(80, ' ')) << row;
    EXPECT_TRUE(test::AllAttr(con, row, 1, row, 80, 0x70)) << row;
  }
  EXPECT_EQ(AttrAt(con, 7, 31), 0x70);
  EXPECT_EQ(AttrAt(con, 7, 77), 0x70);
}

TEST_F(MainScreenTest, DrawsWithTheLiveColours) {
  app.config.colors.HeaderColor = 0x3E;
  app.config.colors.BodyColor = 0x17;
  DrawMainScreen(app);
  EXPECT_EQ(AttrAt(con, 1, 22), 0x3E);
  EXPECT_EQ(AttrAt(con, 10, 2), 0x17);
}

// The loop edits a field at a time; the keys move between the fields.
struct MainLoopTest : MainScreenTest {
  void Run() {
    DrawMainScreen(app);
    MainLoop(app);
    EXPECT_FALSE(t.keys.exhausted) << "the script ran out before Esc";
  }
};

TEST_F(MainLoopTest, EnterAndArrowsMoveBetweenTheFieldsWithWrapAround) {
  t.keys.type(
      {key::kUp, 'Z', key::kEnter, 'A', key::kDown, key::kDown, 'B', key::kUp, 'C', key::kEsc});
  Run();
  EXPECT_EQ(app.project[ExeName].str().substr(0, 2), "Z ");
  EXPECT_EQ(app.project[CompilerPath].str().substr(0, 2), "A ");
  EXPECT_EQ(app.project[SourcePath].str().substr(0, 2), "B ");
  EXPECT_EQ(app.project[LinkerPath].str().substr(0, 2), "C ");
}

TEST_F(MainLoopTest, RightOnTheLastCharacterMovesToTheNextField) {
  t.keys.type({key::kEnd});
  for (int i = 0; i < 45; ++i) t.keys.type({key::kRight});
  t.keys.type({'x', key::kEsc});
  Run();
  EXPECT_EQ(app.project[LinkerPath].str()[0], 'x');
  EXPECT_TRUE(t.speaker.tunes.empty());
}

TEST_F(MainLoopTest, TypingIntoTheLastColumnStoresItAndSoundsTune2) {
  t.keys.type({key::kEnd});
  for (int i = 0; i < 44; ++i) t.keys.type({key::kRight});
  t.keys.type({'Q', 'R', key::kEsc});
  Run();
  EXPECT_EQ(app.project[CompilerPath].str()[44], 'R');
  EXPECT_EQ(t.speaker.tunes, (std::vector<int>{2, 2}));
}

TEST_F(MainLoopTest, RefusedKeysSoundTune2AndChangeNothingUnlessQuiet) {
  for (bool quiet : {false, true}) {
    test::TestApp fresh;
    fresh.app.options.quiet = quiet;
    SetTextMode(fresh.con(), 80, 25);
    fresh.keys.type({'a', key::kPgUp, key::kPgDn, key::kF5, key::kF10, 1, 'b', key::kEsc});
    DrawMainScreen(fresh.app);
    MainLoop(fresh.app);
    EXPECT_EQ(fresh.app.project[CompilerPath].str().substr(0, 3), "ab ") << quiet;
    EXPECT_EQ(fresh.speaker.tunes.size(), quiet ? 0u : 5u);
  }
}

TEST_F(MainLoopTest, StartsOnTheSourceFileWhenADataFileWasRead) {
  app.DataLoaded = true;
  t.keys.type({'S', key::kEsc});
  Run();
  EXPECT_EQ(app.project[SourceFile].str()[0], 'S');
}

TEST_F(MainLoopTest, EndsWithTheCursorHiddenAndTheValuesInTheirColour) {
  t.keys.type({'A', key::kEsc});
  Run();
  EXPECT_TRUE(con.page.cursorHidden());
  EXPECT_TRUE(test::AllAttr(con, 7, 32, 7, 76, 0x07));
  EXPECT_EQ(RowText(con, 7, 32, 1), "A");
}

// Where a click on the main screen lands: the setting edited next and the
// cell its cursor is on (the value's column from 0), as the next key shows
// by typing there.  The cursor starts on the first setting's fourth cell.
TEST_F(MainLoopTest, AClickOnASettingEditsItFromTheCellClicked) {
  struct Case {
    const char* what;
    int row, col;
    int setting, cell;
  };
  test::ForEachRow<Case>(
      {
          {"the value of another setting", 9, 40, SourcePath, 8},
          {"its last cell", 21, 76, ExeName, 44},
          {"its first cell", 20, 32, SourceFile, 0},
          {"another label", 11, 10, StubPath, 0},
          {"a label's leading blanks", 15, 4, ExtraLinkSwitches, 0},
          {"the label of the setting edited", 7, 30, CompilerPath, 0},
          {"the value edited", 7, 60, CompilerPath, 28},
          {"between label and value", 8, 31, CompilerPath, 3},
          {"right of the value", 8, 77, CompilerPath, 3},
          {"an empty row between the groups", 12, 40, CompilerPath, 3},
          {"the instructions", 4, 40, CompilerPath, 3},
          {"the title", 1, 30, CompilerPath, 3},
          {"the key line between two names", 25, 14, CompilerPath, 3},
      },
      [](const Case& c) {
        SCOPED_TRACE(c.what);
        test::TestApp fresh;
        SetTextMode(fresh.con(), 80, 25);
        fresh.keys.type({key::kRight, key::kRight, key::kRight});
        fresh.keys.click(c.row, c.col);
        // Del then X: the same in insert and overwrite mode.
        fresh.keys.type({key::kDel, 'X', key::kEsc});
        for (int k = 1; k <= kSettingCount; ++k) fresh.app.project[k].assign(std::string(45, '-'));
        DrawMainScreen(fresh.app);
        MainLoop(fresh.app);
        std::string want(45, '-');
        want[static_cast<size_t>(c.cell)] = 'X';
        want[44] = c.cell == 44 ? 'X' : ' ';
        EXPECT_EQ(fresh.app.project[c.setting].str(), want);
        // Only the X typed into the last cell is refused, as typed there.
        EXPECT_EQ(fresh.speaker.tunes.empty(), c.cell != 44);
        EXPECT_FALSE(fresh.keys.exhausted);
      });
}

// A click on a name of the key line does what its key does.
TEST_F(MainLoopTest, AClickOnANameOfTheKeyLineActsAsItsKey) {
  struct Case {
    int col;
    int row;  // where the screen that follows shows what it shows
    const char* shows;
  };
  test::ForEachRow<Case>(
      {
          {7, 12, "Help file not found"},
          {13, 12, "Help file not found"},
          {18, 12, "No data to write"},
          {29, 12, "No data to write"},
          {34, 12, "No data files found"},
          {50, 1, "COLOR SELECTION"},
          {62, 1, "COLOR SELECTION"},
      },
      [](const Case& c) {
        SCOPED_TRACE(c.col);
        test::TestApp fresh;
        test::WaitScreens screens(fresh);
        SetTextMode(fresh.con(), 80, 25);
        fresh.keys.click(25, c.col);
        fresh.keys.type({key::kEsc, key::kEsc});
        DrawMainScreen(fresh.app);
        MainLoop(fresh.app);
        ASSERT_GE(screens.count(), 2u);
        EXPECT_NE(screens.row(1, c.row).find(c.shows), std::string::npos) << screens.row(1, c.row);
      });
  for (const int col : {67, 74}) {
    test::TestApp fresh;
    SetTextMode(fresh.con(), 80, 25);
    fresh.keys.click(25, col);
    DrawMainScreen(fresh.app);
    MainLoop(fresh.app);
    EXPECT_EQ(fresh.keys.waits, 1) << "Esc Exit ends kaven at column " << col;
    EXPECT_FALSE(fresh.keys.exhausted);
  }
}

// F3 by a click moves on to the source file as the key does.
TEST_F(MainLoopTest, ReadDataByAClickGoesOnWithTheSourceFile) {
  t.keys.click(25, 40);
  t.keys.type({key::kEsc, 'S', key::kEsc});
  Run();
  EXPECT_EQ(app.project[SourceFile].str()[0], 'S');
}

// The second press of a double click on F2 does not take the message away
// at once: it waits for the next key.
TEST_F(MainLoopTest, TheSecondPressOfADoubleClickIsNotTakenAsAKey) {
  test::WaitScreens screens(t);
  t.keys.click(25, 20);
  t.keys.click(25, 20);
  t.keys.type({'k', key::kEsc});
  // The message's tune takes the clock on beyond the double click's
  // interval; here the user clicks fast.
  t.keys.onWait = [&, inner = t.keys.onWait] {
    inner();
    t.clock.now = 0;
  };
  Run();
  ASSERT_GE(screens.count(), 3u);
  EXPECT_NE(screens.row(2, 12).find("No data to write"), std::string::npos);
  EXPECT_EQ(screens.row(3, 12).find("No data to write"), std::string::npos);
}

}  // namespace
}  // namespace kaven
