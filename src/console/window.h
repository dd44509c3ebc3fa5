// Pop-up windows: a cleared, framed rectangle with a shadow, drawn over the
// screen and removed by putting back exactly the cells it covered.
#pragma once

#include <cstdint>
#include <vector>

#include "console/console.h"
#include "console/region.h"

namespace kaven {

// A window's attributes; a frame of 0 draws no frame.
struct WindowColors {
  int frame = 0, body = 0;
};

// What Window does with a window: the DOS routine's action numbers, where
// any value other than these two restores without closing.
enum class WindowAction : int { kClose = 0, kOpen = 1, kRestore = 2 };

int RegionCells(const Region& region);
void SaveRegion(Console& con, const Region& region, std::vector<std::uint16_t>& buffer);
void RestoreRegion(Console& con, const Region& region, const std::uint16_t* buffer);
// number 0 is the next window for kOpen and the topmost otherwise.  Closing
// or restoring puts back the given region widened by its shadow, or the
// saved rectangle when a corner of the region is 0.
void Window(Console& con, int number, WindowAction action, const Region& region = {},
            const WindowColors& colors = {});

// The program's usual calls: the next window, and closing the topmost.
inline void OpenWindow(Console& con, const Region& region, const WindowColors& colors) {
  Window(con, 0, WindowAction::kOpen, region, colors);
}
inline void CloseWindow(Console& con) { Window(con, 0, WindowAction::kClose); }

}  // namespace kaven
