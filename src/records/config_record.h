// The configuration record: the nine interface colours, a reserved word and
// the text editor's path; the same 54 bytes in memory and in "kaven.cfg".
#pragma once

#include <cstdint>

#include "records/fixed_text.h"

namespace kaven {

struct ColorSet {
  std::uint16_t HeaderColor = 0x1E;
  std::uint16_t FooterColor = 0x4F;
  std::uint16_t WindowFrameColor = 0x1E;
  std::uint16_t WindowBodyColor = 0x17;
  std::uint16_t EditColor = 0x07;
  std::uint16_t BodyColor = 0x70;
  std::uint16_t BounceBarColor = 0x70;
  std::uint16_t WindowBoldColor = 0x1F;
  std::uint16_t BoldEditColor = 0x0F;
  bool operator==(const ColorSet&) const = default;
};

struct ConfigRecord {
  ColorSet colors;
  std::uint16_t reserved = 0;
  FixedText<34> EditorPath{"edit.exe"};
  bool operator==(const ConfigRecord&) const = default;
};
static_assert(sizeof(ConfigRecord) == 54, "the configuration file is the plain record");

// An attribute as drawn: the low byte of a colour word.
inline int Attr(std::uint16_t color) { return color & 0xFF; }

}  // namespace kaven
