// What the pick list keeps of its last list, for resuming.
#pragma once

#include <string>
#include <vector>

namespace kaven {

// How a pick list is laid out: items itemLen wide, in cols columns of rows
// items each, gap blanks apart, from (topRow, leftCol); the selected item in
// hiAttr, the others in normAttr.
struct PickListLayout {
  int itemLen = 0;
  int normAttr = 0, hiAttr = 0;
  int rows = 1, cols = 1, gap = 0, topRow = 1, leftCol = 1;
};

struct PickListState {
  bool shown = false;
  std::vector<std::string> items;  // its own copy: items[0] is item 1
  int count = 0, selection = 1, firstOnPage = 1;
  PickListLayout layout;
};

}  // namespace kaven
