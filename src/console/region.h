// A rectangle of the screen by its corners, 1-based and inclusive.
#pragma once

namespace kaven {

struct Region {
  int top = 0, left = 0, bottom = 0, right = 0;
};

}  // namespace kaven
