// Two selectors with their own key loops: a multi-column pick list of
// fixed-length items, and the grid of the 128 text attributes.
#pragma once

#include <string>
#include <vector>

#include "console/console.h"

namespace kaven {

// items[first .. first + count - 1] are the list (each itemLen long).
// key in: 3 resumes the previous list; out: the key that ended it.
// countSel in: the number of items; out: the selected item (1-based).
void PickList(Console& con, const std::vector<std::string>& items, int first, int firstSel,
              int itemLen, int& countSel, int& key, int normAttr, int hiAttr, int rows,
              int cols, int gap, int topRow, int leftCol);

// result in: 255 only draws; out: 0 chosen with Enter, 2 left with Esc.
void ColorGrid(Console& con, int& color, int frameAttr, int& result);

}  // namespace kaven
