// The colour grid: its frame and cells, the mark, and the keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/color_grid.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "support/table.h"
#include "support/test_console.h"

namespace kaven {
namespace {

using test::HeadlessConsole;
using test::RowText;

// Drives the 128-colour grid with scripted keys and clicks on a headless console, then reads the
// result back from the text page. GridFixture places the cursor at the grid's top left corner,
// which is where ColorGrid draws, and passes colour and result as in-out values. A result whose
// low byte is 0 on entry lets the grid wait for input, while 255 only draws it. CellRow and
// CellCol repeat the layout independently, so that a cell in the wrong place shows up as a
// mismatch.
constexpr int kTop = 3, kLeft = 36, kFrame = 0x1E;

// Attributes run down the columns, 16 to each: 30 gives 30 % 16 = 14, so row 3 + 1 + 14 = 18.
int CellRow(int a) { return kTop + 1 + a % 16; }
// The division comes first and drops the remainder: 30 / 16 = 1, so column 36 + 1 + 4 = 41.
int CellCol(int a) { return kLeft + 1 + a / 16 * 4; }

struct GridFixture {
  HeadlessConsole h;
  int color = 0, result = 0;
  GridFixture() { MoveCursor(h.con, kTop, kLeft); }
  // The result has to go back to 0 before the call, since 255 would draw the grid without reading
  // a key.
  void run(int start) {
    color = start;
    result = 0;
    ColorGrid(h.con, color, kFrame, result);
  }
  // The mark has three parts: bit 7 set on the number's attribute, another character in the fourth
  // cell, and that cell's own attribute. All three must hold, so a half-drawn mark does not count.
  bool marked(int a) const {
    return h.con.page.attrAt(CellRow(a), CellCol(a)) == (a | 0x80) &&
           h.con.page.charAt(CellRow(a), CellCol(a) + 3) == 0x11 &&
           h.con.page.attrAt(CellRow(a), CellCol(a) + 3) == 0x70;
  }
};

TEST(ColorGridTest, DrawOnlyShowsFrameAndCellsWithoutAMark) {
  GridFixture f;
  f.color = 0x1E;
  f.result = 255;
  // Called directly because run() would overwrite the 255.
  ColorGrid(f.h.con, f.color, kFrame, f.result);
  EXPECT_EQ(f.color, 0x1E);
  EXPECT_EQ(f.result, 255);
  EXPECT_EQ(f.h.keys.waits, 0);

  const Console& con = f.h.con;
  // The width is 34: eight colour columns of four cells, plus two border cells.
  EXPECT_EQ(RowText(con, kTop, kLeft, 34), "\xC9" + std::string(32, '\xCD') + "\xBB");
  EXPECT_EQ(RowText(con, kTop + 17, kLeft, 34), "\xC8" + std::string(32, '\xCD') + "\xBC");
  for (int r = kTop + 1; r < kTop + 17; ++r) {
    EXPECT_EQ(con.page.charAt(r, kLeft), 0xBA);
    EXPECT_EQ(con.page.charAt(r, kLeft + 33), 0xBA);
  }
  EXPECT_TRUE(test::AllAttr(con, kTop, kLeft, kTop, kLeft + 33, kFrame));
  for (int a = 0; a < 128; ++a) {
    // Room for three digits and the terminating null; the largest number is 127.
    char number[4];
    std::snprintf(number, sizeof number, "%3d", a);
    EXPECT_EQ(RowText(con, CellRow(a), CellCol(a), 4), std::string(number) + "\xB1") << a;
    EXPECT_TRUE(test::AllAttr(con, CellRow(a), CellCol(a), CellRow(a), CellCol(a) + 2, a)) << a;
    // The fourth cell belongs to the frame's colour, not to the attribute shown beside it.
    EXPECT_EQ(con.page.attrAt(CellRow(a), CellCol(a) + 3), kFrame) << a;
  }
  // Attribute 30 (yellow on blue) in the second column, fifteenth row.
  EXPECT_EQ(RowText(con, kTop + 15, kLeft + 5, 3), " 30");
  // Nothing beyond the frame.
  EXPECT_EQ(con.page.get(con.page.indexOf(kTop, kLeft + 34)), 0x0720);
  // Row kTop + 18 is the first one below the 18-row frame.
  EXPECT_EQ(con.page.get(con.page.indexOf(kTop + 18, kLeft)), 0x0720);
}

TEST(ColorGridTest, KeysMoveTheCurrentAttribute) {
  struct Case {
    int start;
    std::vector<std::int16_t> keys;
    int chosen;
  };
  // Left and Right change the attribute by 16 and, at an edge, go on in the neighbouring row: 5
  // goes left to 112 + 4 = 116, and 112 goes right to 1. Up and Down change it by 1. All four wrap
  // between 0 and 127. PgUp and PgDn go to the ends of a column, so 0x35 gives 0x30 and 0x3F.
  const Case cases[] = {
      {0, {key::kLeft}, 127},
      {0, {key::kRight}, 16},
      {0, {key::kUp}, 127},
      {0, {key::kDown}, 1},
      {5, {key::kLeft}, 116},
      {116, {key::kRight}, 5},
      {127, {key::kRight}, 0},
      {127, {key::kDown}, 0},
      {112, {key::kRight}, 1},
      {15, {key::kLeft}, 126},
      {40, {key::kLeft}, 24},
      {40, {key::kRight}, 56},
      {0x35, {key::kPgDn}, 0x3F},
      {0x35, {key::kPgUp}, 0x30},
      {77, {key::kHome}, 0},
      {7, {key::kEnd}, 127},
      {0x9F, {}, 0x1F},
      {9, {'x', key::kF1, key::kTab}, 9},
      {0, {key::kDown, key::kDown, key::kRight, key::kUp}, 17},
  };
  test::ForEachRow(cases, [&](const Case& c) {
    GridFixture f;
    for (auto k : c.keys) f.h.keys.type({k});
    f.h.keys.type({key::kEnter});
    f.run(c.start);
    EXPECT_EQ(f.color, c.chosen);
    EXPECT_EQ(f.result, 0);
    EXPECT_FALSE(f.h.keys.exhausted);
  });
}

// A click on any of a colour's four cells chooses it, marked; clicks on the
// frame or beside the grid, and the wheel, do nothing.
TEST(ColorGridTest, AClickOnAColourChoosesIt) {
  struct Case {
    int row, col;
    int chosen;  // -1: the click did nothing, and Esc ended the grid
  };
  const Case cases[] = {
      {CellRow(0x35), CellCol(0x35), 0x35},  {CellRow(0x35), CellCol(0x35) + 3, 0x35},
      {CellRow(0), CellCol(0), 0},           {CellRow(127), CellCol(127) + 3, 127},
      {CellRow(0x42), CellCol(0x42), 0x42},  {kTop, CellCol(0), -1},
      {kTop + 17, CellCol(0), -1},           {CellRow(0), kLeft, -1},
      {CellRow(0), kLeft + 33, -1},          {CellRow(0), kLeft - 10, -1},
  };
  test::ForEachRow(cases, [&](const Case& c) {
    GridFixture f;
    // The wheel turns over the starting colour 9. If it chose a colour, the grid would end there
    // with result 0 and the click would never be read.
    f.h.keys.wheel(host::MouseEvent::Action::WheelDown, CellRow(9), CellCol(9));
    f.h.keys.click(c.row, c.col);
    // Ends the grid when the click was ignored; after a click that chose a colour it stays unread.
    f.h.keys.type({key::kEsc});
    f.run(9);
    EXPECT_EQ(f.result, c.chosen < 0 ? 2 : 0);
    EXPECT_EQ(f.color, c.chosen < 0 ? 9 : c.chosen);
    EXPECT_TRUE(f.marked(c.chosen < 0 ? 9 : c.chosen));
    EXPECT_FALSE(f.h.keys.exhausted);
  });
}

TEST(ColorGridTest, EscLeavesTheColour) {
  GridFixture f;
  // Down moves the mark to 0x43 first, so the test shows that Esc drops a move already made.
  f.h.keys.type({key::kDown, key::kEsc});
  f.run(0x42);
  EXPECT_EQ(f.color, 0x42);
  EXPECT_EQ(f.result, 2);
}

TEST(ColorGridTest, TheMarkFollowsTheCurrentAttribute) {
  GridFixture f;
  std::vector<std::vector<int>> marks;
  // Runs before each key is handed over, so the first entry shows the starting mark. Scanning all
  // 128 cells also proves that no second mark is left behind.
  f.h.keys.onWait = [&] {
    std::vector<int> m;
    for (int a = 0; a < 128; ++a)
      if (f.marked(a)) m.push_back(a);
    marks.push_back(m);
  };
  f.h.keys.type({key::kDown, key::kRight, key::kEnter});
  f.run(0x80);  // bit 7 dropped: starts on 0
  EXPECT_EQ(marks, (std::vector<std::vector<int>>{{0}, {1}, {17}}));
  // The previous cell is back to its plain look.
  EXPECT_EQ(f.h.con.page.attrAt(CellRow(1), CellCol(1)), 1);
  EXPECT_EQ(f.h.con.page.charAt(CellRow(1), CellCol(1) + 3), 0xB1);
  EXPECT_TRUE(f.marked(17));  // left on screen for the caller to redraw
}

// Marked, 127 is attribute 255, which the other drawing calls take to keep
// the cell's attribute: its number blinks all the same.
TEST(ColorGridTest, TheLastAttributeIsMarkedAsAnyOther) {
  GridFixture f;
  bool marked = false;
  // Overwritten at each wait, so the value kept is the one seen before Esc, after End has moved to
  // 127.
  f.h.keys.onWait = [&] { marked = f.marked(127); };
  f.h.keys.type({key::kEnd, key::kEsc});
  f.run(0);
  EXPECT_TRUE(marked);
}

TEST(ColorGridTest, OnlyTheLowBytesAreWritten) {
  GridFixture f;
  f.h.keys.type({key::kRight, key::kEnter});
  // Only the low byte 0x05 moves, to 0x15, and the high byte 0x03 stays. The result 0x0400 has a
  // low byte of 0, so the grid still waits for keys.
  f.color = 0x0305;
  f.result = 0x0400;
  ColorGrid(f.h.con, f.color, kFrame, f.result);
  EXPECT_EQ(f.color, 0x0315);
  EXPECT_EQ(f.result, 0x0400);
  f.h.keys.type({key::kEsc});
  f.result = 0x0700;
  ColorGrid(f.h.con, f.color, kFrame, f.result);
  EXPECT_EQ(f.result, 0x0702);
  EXPECT_EQ(f.color, 0x0315);
}

}  // namespace
}  // namespace kaven
