// Pop-up windows and the saving and restoring of screen rectangles.
#include "console/window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "console/screen.h"
#include "support/table.h"
#include "support/test_console.h"

namespace kaven {
namespace {

using test::AllAttr;
using test::ForEachRow;
using test::HeadlessConsole;

constexpr WindowColors kRed = {.frame = 0x4F, .body = 0x4F};

// A screen where every cell differs from its neighbours, so that a cell put
// back in the wrong place shows.
void Pattern(Console& con) {
  for (int i = 0; i < con.page.size(); ++i)
    con.page.set(i, static_cast<std::uint16_t>(((i % 120 + 1) << 8) | ('!' + i % 90)));
}

// A patterned headless console and its screen as it was before the test.
struct Patterned {
  HeadlessConsole h;
  Console& con = h.con;
  std::vector<std::uint16_t> before;
  Patterned() {
    Pattern(con);
    before = con.page.cells;
  }
  Patterned(const Patterned&) = delete;
};

// The screen shows cells and the stack holds level windows.
void ExpectStack(const Console& con, const std::vector<std::uint16_t>& cells, int level) {
  EXPECT_EQ(con.page.cells, cells);
  EXPECT_EQ(con.windows.level, level);
}

TEST(RegionTest, CellsCountEachFactorAsAByte) {
  struct Case {
    Region region;
    int cells;
  };
  const Case cases[] = {
      {{1, 1, 25, 80}, 2000},     {{10, 20, 10, 20}, 1},
      {{3, 12, 22, 69}, 20 * 58}, {{1, 1, 256, 1}, 0},  // 256 rows is 0 as a byte
      {{1, 1, 1, 300}, 44},                             // 300 columns is 44 as a byte
      {{5, 1, 4, 1}, 0},                                // bottom just above top: 0 rows
      {{5, 1, 3, 1}, 255},                              // one more: -1, which is 255 as a byte
  };
  ForEachRow(cases, [](const Case& c) { EXPECT_EQ(RegionCells(c.region), c.cells); });
}

TEST(RegionTest, SaveAndRestoreBringBackTheRectangle) {
  Patterned p;
  std::vector<std::uint16_t> buffer;
  constexpr Region kCorner = {.top = 5, .left = 70, .bottom = 9, .right = 80};
  SaveRegion(p.con, kCorner, buffer);
  ASSERT_EQ(buffer.size(), 55u);
  // Row by row, left to right: the first cell of the second row is (6, 70).
  EXPECT_EQ(buffer[11], p.before[p.con.page.indexOf(6, 70)]);
  ClearBox(p.con, 1, 1, 25, 80, 0x1E);
  RestoreRegion(p.con, kCorner, buffer.data());
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c) {
      const int i = p.con.page.indexOf(r, c);
      const bool inside = r >= 5 && r <= 9 && c >= 70;
      EXPECT_EQ(p.con.page.cells[i], inside ? p.before[i] : 0x1E20) << r << "," << c;
    }
  }
}

TEST(WindowTest, OpenClearsFramesAndShadows) {
  Patterned p;
  OpenWindow(p.con, {10, 20, 15, 40}, {.frame = 0x4F, .body = 0x1E});
  EXPECT_EQ(p.con.windows.level, 1);
  EXPECT_EQ(test::RowText(p.con, 10, 20, 21), "\xC9" + std::string(19, '\xCD') + "\xBB");
  EXPECT_EQ(test::RowText(p.con, 12, 20, 21), "\xBA" + std::string(19, ' ') + "\xBA");
  EXPECT_EQ(test::RowText(p.con, 15, 20, 21), "\xC8" + std::string(19, '\xCD') + "\xBC");
  EXPECT_TRUE(AllAttr(p.con, 10, 20, 10, 40, 0x4F));
  EXPECT_TRUE(AllAttr(p.con, 11, 21, 14, 39, 0x1E));
  // The shadow: row 16 columns 22 to 42, columns 41 and 42 rows 11 to 15, in
  // dark grey over the characters that were there.
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c) {
      const bool shadow =
          (r == 16 && c >= 22 && c <= 42) || (r >= 11 && r <= 15 && c >= 41 && c <= 42);
      const bool window = r >= 10 && r <= 15 && c >= 20 && c <= 40;
      const std::uint16_t was = p.before[p.con.page.indexOf(r, c)];
      if (shadow) {
        EXPECT_EQ(p.con.page.charAt(r, c), was & 0xFF) << r << "," << c;
        EXPECT_EQ(p.con.page.attrAt(r, c), 8) << r << "," << c;
      } else if (!window) {
        EXPECT_EQ(p.con.page.cells[p.con.page.indexOf(r, c)], was) << r << "," << c;
      }
    }
  }
  const WindowSlot& slot = p.con.windows.slots[1];
  EXPECT_EQ(slot.area.bottom, 16);
  EXPECT_EQ(slot.area.right, 42);
  EXPECT_EQ(slot.cells.size(), 7u * 23u);

  CloseWindow(p.con);
  ExpectStack(p.con, p.before, 0);
  EXPECT_TRUE(p.con.windows.slots[1].cells.empty());
}

TEST(WindowTest, NoShadowAtTheBottomOrRightEdge) {
  struct Case {
    Region region;
    bool shadow;
  };
  const Case cases[] = {{{10, 20, 22, 77}, true},
                        {{10, 20, 23, 40}, false},
                        {{10, 20, 15, 78}, false},
                        {{1, 1, 25, 80}, false},
                        {{10, 1, 15, 80}, false}};
  ForEachRow(cases, [](const Case& c) {
    const Region& r = c.region;
    Patterned p;
    OpenWindow(p.con, r, kRed);
    const WindowSlot& slot = p.con.windows.slots[1];
    EXPECT_EQ(slot.area.bottom, c.shadow ? r.bottom + 1 : r.bottom);
    EXPECT_EQ(slot.area.right, c.shadow ? r.right + 2 : r.right);
    EXPECT_EQ(static_cast<int>(slot.cells.size()), RegionCells(slot.area));
    if (!c.shadow && r.bottom < 25) {
      const int below = p.con.page.indexOf(r.bottom + 1, r.left + 2);
      EXPECT_EQ(p.con.page.get(below), p.before[below]);
    }
    CloseWindow(p.con);
    EXPECT_EQ(p.con.page.cells, p.before);
  });
}

TEST(WindowTest, FrameAttrZeroDrawsNoFrame) {
  HeadlessConsole h;
  OpenWindow(h.con, {3, 12, 22, 69}, {.frame = 0, .body = 0x17});
  EXPECT_EQ(test::RowText(h.con, 3, 12, 58), std::string(58, ' '));
  EXPECT_TRUE(AllAttr(h.con, 3, 12, 22, 69, 0x17));
}

TEST(WindowTest, NestedWindowsCloseInReverseOrder) {
  Patterned p;
  OpenWindow(p.con, {3, 12, 22, 69}, {.frame = 0x1E, .body = 0x17});
  const std::vector<std::uint16_t> withFirst = p.con.page.cells;
  OpenWindow(p.con, {10, 30, 15, 50}, kRed);
  EXPECT_EQ(p.con.windows.level, 2);
  CloseWindow(p.con);
  ExpectStack(p.con, withFirst, 1);
  CloseWindow(p.con);
  ExpectStack(p.con, p.before, 0);
}

TEST(WindowTest, RestoreWithoutClosingKeepsTheWindowOpen) {
  Patterned p;
  OpenWindow(p.con, {10, 20, 15, 40}, kRed);
  Window(p.con, 0, WindowAction::kRestore);
  ExpectStack(p.con, p.before, 1);
  // Given coordinates are widened by the shadow rule.
  OpenWindow(p.con, {10, 20, 15, 40}, kRed);  // replaces slot 2's contents
  EXPECT_EQ(p.con.windows.level, 2);
  Window(p.con, 2, WindowAction::kClose, {10, 20, 15, 40});
  ExpectStack(p.con, p.before, 1);
  // Any action number other than open and close restores as well.
  ClearBox(p.con, 1, 1, 25, 80, 0x1E);
  Window(p.con, 1, static_cast<WindowAction>(7));
  EXPECT_EQ(p.con.page.cells[p.con.page.indexOf(12, 30)], p.before[p.con.page.indexOf(12, 30)]);
  EXPECT_EQ(p.con.page.get(p.con.page.indexOf(9, 30)), 0x1E20);
  EXPECT_EQ(p.con.windows.level, 1);
}

TEST(WindowTest, CloseWithNothingOpenDoesNothing) {
  Patterned p;
  CloseWindow(p.con);
  Window(p.con, 0, WindowAction::kRestore);
  ExpectStack(p.con, p.before, 0);
  OpenWindow(p.con, {10, 20, 15, 40}, kRed);
  CloseWindow(p.con);
  CloseWindow(p.con);
  ExpectStack(p.con, p.before, 0);
}

TEST(WindowTest, AnEleventhOpenDrawsNothingAndItsCloseKeepsTheStack) {
  HeadlessConsole h;
  Pattern(h.con);
  std::vector<std::vector<std::uint16_t>> screens;
  for (int n = 1; n <= 10; ++n) {
    screens.push_back(h.con.page.cells);
    OpenWindow(h.con, {n, n, n + 4, n + 10}, {.frame = 0x4F, .body = 0x10 * n});
  }
  const std::vector<std::uint16_t> withTen = h.con.page.cells;
  OpenWindow(h.con, {12, 40, 18, 60}, kRed);
  ExpectStack(h.con, withTen, 11);
  CloseWindow(h.con);  // closes the eleventh, which covered nothing
  ExpectStack(h.con, withTen, 10);
  for (int n = 10; n >= 1; --n) {
    CloseWindow(h.con);
    EXPECT_EQ(h.con.page.cells, screens[n - 1]) << n;
  }
  EXPECT_EQ(h.con.windows.level, 0);
}

TEST(WindowTest, NumbersOutsideTheStackAreRefused) {
  Patterned p;
  Window(p.con, 11, WindowAction::kOpen, {10, 20, 15, 40}, kRed);
  Window(p.con, -1, WindowAction::kOpen, {10, 20, 15, 40}, kRed);
  Window(p.con, 5, WindowAction::kClose);  // never opened: nothing to put back
  EXPECT_EQ(p.con.page.cells, p.before);
}

}  // namespace
}  // namespace kaven
