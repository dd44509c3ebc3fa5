// A selector with its own key loop: the grid of the 128 text attributes.
#pragma once

#include "console/console.h"

namespace kaven {

// result in: 255 only draws; out: 0 chosen with Enter, 2 left with Esc.
void ColorGrid(Console& con, int& color, int frameAttr, int& result);

}  // namespace kaven
