// Encoding screen cells as a crunched screen image, the form of kaven.hlp.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace kaven {

// The bytes of the smallest crunched image that decodes to exactly these
// cells: one full cell first, then pairs of characters for each run in one
// attribute, and an escape with a full cell wherever the attribute changes
// or a character 0 comes (a pair cannot carry 0).  An image that would end
// in a pair gets one more word, because the last word is never decoded as a
// pair.  No cells give no bytes.
std::vector<std::uint8_t> CrunchCells(std::span<const std::uint16_t> cells);

}  // namespace kaven
