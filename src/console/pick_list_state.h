// What the pick list keeps of its last list, for resuming.
#pragma once

#include <string>
#include <vector>

namespace kaven {

struct PickListState {
  bool shown = false;
  std::vector<std::string> items;  // its own copy: items[0] is item 1
  int itemLen = 0, count = 0, selection = 1, firstOnPage = 1;
  int normAttr = 0, hiAttr = 0;
  int rows = 1, cols = 1, gap = 0, topRow = 1, leftCol = 1;
};

}  // namespace kaven
