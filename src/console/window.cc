#include "console/window.h"

#include <cstdint>

#include "console/screen.h"

namespace kaven {
namespace {

constexpr int kMaxWindows = 10;
constexpr int kShadowAttr = 8;

// The number of rows and of columns of a rectangle, as 8-bit values.
int RowCount(const Region& r) { return static_cast<std::uint8_t>(r.bottom - r.top + 1); }
int ColCount(const Region& r) { return static_cast<std::uint8_t>(r.right - r.left + 1); }

bool HasShadow(const Region& r) { return r.bottom < 23 && r.right < 78; }

// The window and, when it has one, its shadow.
Region CoveredArea(const Region& r) {
  const bool shadow = HasShadow(r);
  return {.top = r.top,
          .left = r.left,
          .bottom = shadow ? r.bottom + 1 : r.bottom,
          .right = shadow ? r.right + 2 : r.right};
}

void OpenSlot(Console& con, WindowSlot& slot, const Region& r, const WindowColors& colors) {
  slot.area = CoveredArea(r);
  SaveRegion(con, slot.area, slot.cells);
  ClearBox(con, r.top, r.left, r.bottom, r.right, colors.body);
  if (colors.frame != 0) DrawFrame(con, r.top, r.left, r.bottom, r.right, 2, colors.frame);
  if (HasShadow(r)) {
    PaintBox(con, r.bottom + 1, r.left + 2, r.bottom + 1, r.right + 2, kShadowAttr);
    PaintBox(con, r.top + 1, r.right + 1, r.bottom, r.right + 2, kShadowAttr);
  }
}

// Puts back what the slot's window covered: the saved rectangle, or the one
// given.  A buffer too small for the rectangle puts back nothing.
void RestoreSlot(Console& con, const WindowSlot& slot, const Region& r) {
  const Region area =
      r.top == 0 || r.left == 0 || r.bottom == 0 || r.right == 0 ? slot.area : CoveredArea(r);
  const int cells = RegionCells(area);
  if (cells == 0 || static_cast<int>(slot.cells.size()) < cells) return;
  RestoreRegion(con, area, slot.cells.data());
}

}  // namespace

int RegionCells(const Region& region) { return RowCount(region) * ColCount(region); }

void SaveRegion(Console& con, const Region& region, std::vector<std::uint16_t>& buffer) {
  const int rows = RowCount(region), cols = ColCount(region);
  if (static_cast<int>(buffer.size()) < rows * cols) buffer.resize(rows * cols);
  std::uint16_t* out = buffer.data();
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c)
      *out++ = con.page.get(con.page.indexOf(region.top + r, region.left + c));
}

void RestoreRegion(Console& con, const Region& region, const std::uint16_t* buffer) {
  const int rows = RowCount(region), cols = ColCount(region);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c)
      con.page.set(con.page.indexOf(region.top + r, region.left + c), *buffer++);
}

// The level counts every open, also one beyond the tenth window, which draws
// and saves nothing; its close only takes the level back, so that each close
// still belongs to the open it matches.
void Window(Console& con, int number, WindowAction action, const Region& region,
            const WindowColors& colors) {
  WindowStack& stack = con.windows;
  if (number < 0 || number > kMaxWindows) return;
  if (action == WindowAction::kOpen) ++stack.level;
  if (stack.level < number) {
    stack.level = number;
  } else if (number == 0) {
    number = stack.level;
  }
  if (number < 1 || number > kMaxWindows) {
    if (action == WindowAction::kClose && stack.level > kMaxWindows) --stack.level;
    return;
  }
  WindowSlot& slot = stack.slots[number];
  if (action == WindowAction::kOpen) {
    OpenSlot(con, slot, region, colors);
    return;
  }
  RestoreSlot(con, slot, region);
  if (action == WindowAction::kClose) {
    slot.cells = {};
    --stack.level;
  }
}

}  // namespace kaven
