#include <cstdio>

#include "console/color_grid.h"
#include "console/keyboard.h"
#include "console/screen.h"

namespace kaven {
namespace {

constexpr int kLastAttr = 127;
constexpr int kShade = 0xB1, kPointer = 0x11, kPointerAttr = 0x70, kBlink = 0x80;

struct Grid {
  int top, left, frameAttr;
};

// The cell of attribute a: its number right-aligned in three characters in
// numberAttr, then one character in markAttr.  Background colours are the
// columns, foreground colours the rows.
void DrawCell(Console& con, const Grid& g, int a, int numberAttr, int mark, int markAttr) {
  const int row = g.top + 1 + a % 16;
  const int col = g.left + 1 + a / 16 * 4;
  char number[8];
  std::snprintf(number, sizeof number, "%3d", a);
  // PaintBox, since PrintAt takes 255 (127 marked) to keep the attribute.
  PrintAt(con, number, row, col, kKeepAttr);
  PaintBox(con, row, col, row, col + 2, numberAttr);
  PrintAt(con, std::string(1, static_cast<char>(mark)), row, col + 3, markAttr);
}

void Unmark(Console& con, const Grid& g, int a) { DrawCell(con, g, a, a, kShade, g.frameAttr); }
void Mark(Console& con, const Grid& g, int a) {
  DrawCell(con, g, a, a + kBlink, kPointer, kPointerAttr);
}

void DrawGrid(Console& con, const Grid& g) {
  DrawFrame(con, g.top, g.left, g.top + 17, g.left + 33, 2, g.frameAttr);
  for (int a = 0; a <= kLastAttr; ++a) Unmark(con, g, a);
}

// The attribute an arrow or paging key moves to; a for any other key.  Left
// and Right wrap into the row above or below, the ends into each other.
int MovedTo(int a, int k) {
  switch (k) {
    case key::kLeft: return a >= 16 ? a - 16 : a == 0 ? kLastAttr : a + 111;
    case key::kRight: return a < 112 ? a + 16 : a == kLastAttr ? 0 : a - 111;
    case key::kUp: return a == 0 ? kLastAttr : a - 1;
    case key::kDown: return a == kLastAttr ? 0 : a + 1;
    case key::kHome: return 0;
    case key::kEnd: return kLastAttr;
    case key::kPgUp: return a & 0x70;
    case key::kPgDn: return a | 0x0F;
    default: return a;
  }
}

// The attribute whose cell (its number and its mark) holds (row, col); -1
// for the frame and everything outside it.
int AttrAt(const Grid& g, int row, int col) {
  const int r = row - g.top - 1, c = col - g.left - 1;
  if (r < 0 || r >= 16 || c < 0 || c >= 32) return -1;
  return c / 4 * 16 + r;
}

// The next key.  A click on a colour moves the mark there and chooses it,
// as the keys that move there and Enter do; any other click does nothing.
int NextKey(Console& con, const Grid& g, int& a) {
  for (;;) {
    const KeyOrClick in = WaitForKeyOrClick(con);
    if (!in.isClick()) return in.key;
    const int clicked = in.click.isPress() ? AttrAt(g, in.click.row, in.click.col) : -1;
    if (clicked < 0) continue;
    Unmark(con, g, a);
    Mark(con, g, clicked);
    a = clicked;
    return key::kEnter;
  }
}

void SetLowByte(int& value, int byte) { value = (value & ~0xFF) | (byte & 0xFF); }

}  // namespace

void ColorGrid(Console& con, int& color, int frameAttr, int& result) {
  const Grid g{con.page.cursorRow, con.page.cursorCol, frameAttr};
  DrawGrid(con, g);
  if ((result & 0xFF) == 255) return;
  int a = color & kLastAttr;
  int marked = a;
  for (;;) {
    Unmark(con, g, marked);
    Mark(con, g, a);
    marked = a;
    const int k = NextKey(con, g, a);
    if (k == key::kEnter) {
      SetLowByte(color, a);
      SetLowByte(result, 0);
      return;
    }
    if (k == key::kEsc) {
      SetLowByte(result, 2);
      return;
    }
    a = MovedTo(a, k);
  }
}

}  // namespace kaven
