// A selector with its own key loop: a multi-column pick list of
// fixed-length items.
#pragma once

#include <string>
#include <vector>

#include "console/console.h"
#include "console/pick_list_state.h"

namespace kaven {

// Which items a new list shows: items[first .. first + count - 1], each
// layout.itemLen long, with item firstSel (counted from 1) selected first.
struct PickItems {
  int first = 0;
  int count = 0;
  int firstSel = 1;
};

// How a list ended: the key that ended it, and the item then selected
// (counted from 1).
struct Picked {
  int key = 0;
  int selection = 0;
};

// Shows a new list and moves its selection until a key the list does not
// handle itself.
Picked PickList(Console& con, const std::vector<std::string>& items, const PickItems& pick,
                const PickListLayout& layout);
// Shows the last list again as it was (its items, layout, page and
// selection) and goes on with it.
Picked ResumePickList(Console& con);

}  // namespace kaven
