// What the console keeps of the last press of the mouse, to tell a double
// click from two clicks.
#pragma once

#include <cstdint>

namespace kaven {

struct ClickState {
  bool pressed = false;  // a press came last, after any key or turn of the wheel
  int row = 0, col = 0;
  std::uint32_t ticks = 0;  // the clock when it was taken
  bool twice = false;       // it was itself the second press of a double click
};

}  // namespace kaven
