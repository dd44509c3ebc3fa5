// What the pop-up windows keep: the level and, per window number 1 to 10,
// the saved rectangle (shadow included) and the cells it covered.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "console/region.h"

namespace kaven {

struct WindowSlot {
  Region area;
  std::vector<std::uint16_t> cells;
};

struct WindowStack {
  int level = 0;
  std::array<WindowSlot, 11> slots;  // slots[1] to slots[10]
};

}  // namespace kaven
