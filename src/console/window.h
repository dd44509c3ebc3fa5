// Pop-up windows: a cleared, framed rectangle with a shadow, drawn over the
// screen and removed by putting back exactly the cells it covered.
#pragma once

#include <cstdint>
#include <vector>

#include "console/console.h"

namespace kaven {

int RegionCells(int top, int left, int bottom, int right);
void SaveRegion(Console& con, int top, int left, int bottom, int right,
                std::vector<std::uint16_t>& buffer);
void RestoreRegion(Console& con, int top, int left, int bottom, int right,
                   const std::uint16_t* buffer);
// action 1 opens, 0 closes, any other value restores without closing.
void Window(Console& con, int number, int action, int top, int left, int bottom, int right,
            int frameAttr, int bodyAttr);

// The program's usual calls: the next window, and closing the topmost.
inline void OpenWindow(Console& con, int top, int left, int bottom, int right, int frameAttr,
                       int bodyAttr) {
  Window(con, 0, 1, top, left, bottom, right, frameAttr, bodyAttr);
}
inline void CloseWindow(Console& con) { Window(con, 0, 0, 0, 0, 0, 0, 0, 0); }

}  // namespace kaven
