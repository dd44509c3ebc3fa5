// A selector with its own key loop: a multi-column pick list of
// fixed-length items.
#pragma once

#include <string>
#include <vector>

#include "console/console.h"
#include "console/pick_list_state.h"

namespace kaven {

// items[first .. first + count - 1] are the list (each layout.itemLen long).
// key in: 3 resumes the previous list, which keeps its own layout; out: the
// key that ended it.
// countSel in: the number of items; out: the selected item (1-based).
void PickList(Console& con, const std::vector<std::string>& items, int first, int firstSel,
              int& countSel, int& key, const PickListLayout& layout);

}  // namespace kaven
