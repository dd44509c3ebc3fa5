#include "console/window.h"

#include <cstdint>

#include "console/screen.h"

namespace kaven {
namespace {

constexpr int kMaxWindows = 10;
constexpr int kShadowAttr = 8;

// The number of rows and of columns of a rectangle, as 8-bit values.
int RowCount(int top, int bottom) { return static_cast<std::uint8_t>(bottom - top + 1); }
int ColCount(int left, int right) { return static_cast<std::uint8_t>(right - left + 1); }

bool HasShadow(int bottom, int right) { return bottom < 23 && right < 78; }

// The window and, when it has one, its shadow.
WindowSlot CoveredArea(int top, int left, int bottom, int right) {
  WindowSlot area;
  const bool shadow = HasShadow(bottom, right);
  area.top = top;
  area.left = left;
  area.bottom = shadow ? bottom + 1 : bottom;
  area.right = shadow ? right + 2 : right;
  return area;
}

void OpenSlot(Console& con, WindowSlot& slot, int top, int left, int bottom, int right,
              int frameAttr, int bodyAttr) {
  const WindowSlot area = CoveredArea(top, left, bottom, right);
  slot.top = area.top;
  slot.left = area.left;
  slot.bottom = area.bottom;
  slot.right = area.right;
  SaveRegion(con, slot.top, slot.left, slot.bottom, slot.right, slot.cells);
  ClearBox(con, top, left, bottom, right, bodyAttr);
  if (frameAttr != 0) DrawFrame(con, top, left, bottom, right, 2, frameAttr);
  if (HasShadow(bottom, right)) {
    PaintBox(con, bottom + 1, left + 2, bottom + 1, right + 2, kShadowAttr);
    PaintBox(con, top + 1, right + 1, bottom, right + 2, kShadowAttr);
  }
}

// Puts back what the slot's window covered: the saved rectangle, or the one
// given.  A buffer too small for the rectangle puts back nothing.
void RestoreSlot(Console& con, const WindowSlot& slot, int top, int left, int bottom, int right) {
  WindowSlot area = top == 0 || left == 0 || bottom == 0 || right == 0
                        ? slot
                        : CoveredArea(top, left, bottom, right);
  const int cells = RegionCells(area.top, area.left, area.bottom, area.right);
  if (cells == 0 || static_cast<int>(slot.cells.size()) < cells) return;
  RestoreRegion(con, area.top, area.left, area.bottom, area.right, slot.cells.data());
}

}  // namespace

int RegionCells(int top, int left, int bottom, int right) {
  return RowCount(top, bottom) * ColCount(left, right);
}

void SaveRegion(Console& con, int top, int left, int bottom, int right,
                std::vector<std::uint16_t>& buffer) {
  const int rows = RowCount(top, bottom), cols = ColCount(left, right);
  if (static_cast<int>(buffer.size()) < rows * cols) buffer.resize(rows * cols);
  std::uint16_t* out = buffer.data();
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) *out++ = con.page.get(con.page.indexOf(top + r, left + c));
}

void RestoreRegion(Console& con, int top, int left, int bottom, int right,
                   const std::uint16_t* buffer) {
  const int rows = RowCount(top, bottom), cols = ColCount(left, right);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) con.page.set(con.page.indexOf(top + r, left + c), *buffer++);
}

// The level counts every open, also one beyond the tenth window, which draws
// and saves nothing; its close only takes the level back, so that each close
// still belongs to the open it matches.
void Window(Console& con, int number, int action, int top, int left, int bottom, int right,
            int frameAttr, int bodyAttr) {
  WindowStack& stack = con.windows;
  if (number < 0 || number > kMaxWindows) return;
  if (action == 1) ++stack.level;
  if (stack.level < number) {
    stack.level = number;
  } else if (number == 0) {
    number = stack.level;
  }
  if (number < 1 || number > kMaxWindows) {
    if (action == 0 && stack.level > kMaxWindows) --stack.level;
    return;
  }
  WindowSlot& slot = stack.slots[number];
  if (action == 1) {
    OpenSlot(con, slot, top, left, bottom, right, frameAttr, bodyAttr);
    return;
  }
  RestoreSlot(con, slot, top, left, bottom, right);
  if (action == 0) {
    slot.cells = {};
    --stack.level;
  }
}

}  // namespace kaven
