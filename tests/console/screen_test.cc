// Drawing primitives on the page of cells.
#include "console/screen.h"

#include <gtest/gtest.h>

#include "support/table.h"
#include "support/test_console.h"

namespace kaven {
namespace {

using test::AttrAt;
using test::HeadlessConsole;
using test::RowText;

// Checks the drawing calls by writing to an 80 by 25 page and reading characters and attributes
// back from its cells, with rows and columns counted from 1. The fixture sets the text mode before
// each of its tests, which puts the console on the full screen, so WriteText and WriteLine land on
// the page there. Tests that need another start mode, or output off the full screen, build a
// console of their own. Because con refers into h, h has to be declared first.
struct ScreenTest : ::testing::Test {
  HeadlessConsole h;
  Console& con = h.con;
  void SetUp() override { SetTextMode(con, 80, 25); }
};

TEST_F(ScreenTest, PrintAtWrapsIntoTheNextRowAndKeepsAttributesWith255) {
  PrintAt(con, "AB", 1, 80, 0x1F);
  EXPECT_EQ(con.page.charAt(1, 80), 'A');
  EXPECT_EQ(con.page.charAt(2, 1), 'B');
  EXPECT_EQ(AttrAt(con, 2, 1), 0x1F);

  // The attribute 255 keeps what each cell already has: column 1 stays 0x1F from the wrapped "B",
  // while column 2, not printed to before, stays 0x07.
  PrintAt(con, "xy", 2, 1, 255);
  EXPECT_EQ(RowText(con, 2, 1, 2), "xy");
  EXPECT_EQ(AttrAt(con, 2, 1), 0x1F);
  EXPECT_EQ(AttrAt(con, 2, 2), 0x07);

  // This is a copy of the cells, not a reference, so the comparison below would notice a change of
  // attribute as well as of character.
  const auto before = con.page.cells;
  PrintAt(con, "", 5, 5, 0x4F);
  EXPECT_EQ(con.page.cells, before);
}

TEST_F(ScreenTest, BoxesWith255KeepAttributesButPaintBoxWritesIt) {
  PaintBox(con, 3, 3, 4, 6, 0x1E);
  // These three calls all pass 255 over the 0x1E painted first, so one that wrote the attribute
  // would break the check. The frame comes last and replaces the stars in row 3.
  ClearBox(con, 3, 3, 4, 6, 255);
  FillBox(con, 3, 3, 3, 6, 255, '*');
  DrawFrame(con, 3, 3, 4, 6, 1, 255);
  EXPECT_TRUE(test::AllAttr(con, 3, 3, 4, 6, 0x1E));
  EXPECT_EQ(RowText(con, 3, 3, 4), "\xDA\xC4\xC4\xBF");
  // PaintBox has no keep value: 255 is written as the attribute 0xFF, and the characters of the
  // frame stay.
  PaintBox(con, 3, 3, 4, 6, 255);
  EXPECT_TRUE(test::AllAttr(con, 3, 3, 4, 6, 0xFF));
  EXPECT_EQ(RowText(con, 4, 3, 4), "\xC0\xC4\xC4\xD9");
}

TEST_F(ScreenTest, FrameStylesAndTheirCorners) {
  struct Case {
    int style;
    const char* top;
    const char* side;
    const char* bottom;
  };
  // Styles 1 to 4 pick a set of line characters. 219 is 0xDB, and that character itself draws all
  // sides and corners.
  const Case cases[] = {
      {1, "\xDA\xC4\xBF", "\xB3 \xB3", "\xC0\xC4\xD9"},
      {2, "\xC9\xCD\xBB", "\xBA \xBA", "\xC8\xCD\xBC"},
      {3, "\xD5\xCD\xB8", "\xB3 \xB3", "\xD4\xCD\xBE"},
      {4, "\xD6\xC4\xB7", "\xBA \xBA", "\xD3\xC4\xBD"},
      {219, "\xDB\xDB\xDB", "\xDB \xDB", "\xDB\xDB\xDB"},
  };
  test::ForEachRow(cases, [&](const Case& c) {
    ClearScreen(con);
    DrawFrame(con, 2, 2, 4, 4, c.style, 0x70);
    EXPECT_EQ(RowText(con, 2, 2, 3), c.top);
    EXPECT_EQ(RowText(con, 3, 2, 3), c.side);
    EXPECT_EQ(RowText(con, 4, 2, 3), c.bottom);
    EXPECT_EQ(AttrAt(con, 3, 3), 7) << "the one inner cell is untouched";
  });
  // The frame of an earlier case is still on the page, so reading 0 in the corners proves that
  // style 0 writes character 0 rather than drawing nothing.
  DrawFrame(con, 2, 2, 4, 4, 0, 0x70);
  EXPECT_EQ(con.page.charAt(2, 2), 0);
  EXPECT_EQ(con.page.charAt(4, 4), 0);
}

TEST_F(ScreenTest, ClearScreenBlanksEveryCellInAttribute7AndHomesTheCursor) {
  FillBox(con, 1, 1, 25, 80, 0x4F, 'X');
  MoveCursor(con, 10, 10);
  ClearScreen(con);
  EXPECT_TRUE(test::AllAttr(con, 1, 1, 25, 80, 7));
  EXPECT_EQ(RowText(con, 25), std::string(80, ' '));
  EXPECT_EQ(con.page.cursorRow, 1);
  EXPECT_EQ(con.page.cursorCol, 1);
}

TEST(TextModeTest, OnlyModesTheDisplayCanShowAreSet) {
  HeadlessConsole h;
  h.display.startMode = {80, 43};
  Console con(h.display, h.keys, h.clock, h.speaker, h.out);
  EXPECT_EQ(GetVideoState(con).rows, 43);

  SetTextMode(con, 80, 25);
  EXPECT_TRUE(h.display.fullScreen);
  EXPECT_EQ(GetVideoState(con).rows, 25);

  // Neither 28 rows nor 132 columns is accepted, and a refused request leaves both the page size
  // and the full screen as they were.
  SetTextMode(con, 80, 28);
  SetTextMode(con, 132, 25);
  EXPECT_EQ(con.page.cols, 80);
  EXPECT_EQ(con.page.rows, 25);
  EXPECT_TRUE(h.display.fullScreen);

  SetTextMode(con, 255, 43);  // the current columns, 43 rows: the shell's mode
  EXPECT_FALSE(h.display.fullScreen);
  EXPECT_EQ(h.display.mode.rows, 43);
  EXPECT_EQ(GetVideoState(con).cols, 80);
}

TEST_F(ScreenTest, StandardOutputOnTheFullScreenLandsOnThePageAtTheCursor) {
  FillBox(con, 1, 1, 25, 80, 0x70, 'x');
  ClearScreen(con);
  WriteText(con, "Module name: ");
  WriteLine(con, "A.BAS");
  WriteLine(con, "");
  EXPECT_EQ(RowText(con, 1, 1, 19), "Module name: A.BAS ");
  EXPECT_EQ(con.page.cursorRow, 3);
  EXPECT_EQ(con.page.cursorCol, 1);
  EXPECT_TRUE(h.out.text.empty());

  // "a" and "b" take columns 79 and 80 of row 25. The scroll moves them to row 24, "c" goes to
  // column 1 of row 25 and the cursor ends in column 2.
  MoveCursor(con, 25, 79);
  WriteText(con, "abc");  // "c" runs past the last cell: the page scrolls up
  EXPECT_EQ(RowText(con, 24, 79, 2), "ab");
  EXPECT_EQ(RowText(con, 25, 1, 1), "c");
  EXPECT_EQ(RowText(con, 1, 1, 6), "      ");
  EXPECT_EQ(con.page.cursorRow, 25);
  EXPECT_EQ(con.page.cursorCol, 2);
}

// On the shell's screen the page is blank and clean (the terminal was
// cleared by scrolling), and a line that scrolls the page scrolls the
// terminal too, after the page as it stood was presented.
TEST_F(ScreenTest, TheShellsScreenScrollsTheTerminalWithThePage) {
  FillBox(con, 1, 1, 25, 80, 0x70, 'x');
  UseShellScreen(con);
  EXPECT_TRUE(h.display.onShellScreen);
  EXPECT_EQ(h.display.shellScreenUses, 1);
  EXPECT_EQ(RowText(con, 1, 1, 3), "   ");
  EXPECT_FALSE(con.page.rowDirty(0));
  for (int line = 1; line <= 27; ++line) WriteLine(con, "line " + std::to_string(line));
  // 27 lines and the line end after the last: three rows left the page.
  EXPECT_EQ(h.display.rowsPushed, 3);
  EXPECT_EQ(RowText(con, 1, 1, 6), "line 4");
  ReturnToOwnScreen(con);
  EXPECT_FALSE(h.display.onShellScreen);
  WriteLine(con, "after");  // kaven's own full screen: the page alone scrolls
  EXPECT_EQ(h.display.rowsPushed, 3);

  // Off the full screen (batch builds) it is the plain cleared screen.
  SetTextMode(con, con.shellMode.cols, con.shellMode.rows);
  // The checks below mean something only off the full screen, so the test stops here if the
  // shell's mode did not end it.
  ASSERT_FALSE(con.fullScreen);
  UseShellScreen(con);
  EXPECT_EQ(h.display.shellScreenUses, 1);
  EXPECT_EQ(h.display.shellClears, 1);
}

// No text mode is set here, so the text goes to h.out instead of the page. Only WriteLine adds the
// line end, and the two calls join into one line.
TEST(StandardOutputTest, WriteLineEndsWithCrLfAndPresentsFirst) {
  HeadlessConsole h;
  WriteText(h.con, "Module name: ");
  WriteLine(h.con, "A.BAS");
  EXPECT_EQ(h.out.text, "Module name: A.BAS\r\n");
  EXPECT_GE(h.display.presents, 1);
}

}  // namespace
}  // namespace kaven
