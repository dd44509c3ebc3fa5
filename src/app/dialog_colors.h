// The colours of the program's dialog windows, from the colour set.
#pragma once

#include "console/window.h"
#include "records/config_record.h"

namespace kaven {

inline WindowColors DialogColors(const ColorSet& c) {
  return {.frame = Attr(c.WindowFrameColor), .body = Attr(c.WindowBodyColor)};
}

}  // namespace kaven
