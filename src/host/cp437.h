// Code page 437, the character set of the PC's text cells, and how its
// characters reach a terminal: as Unicode in a UTF-8 locale, otherwise as
// the terminal's line-drawing set (VT100 alternate characters) or ASCII.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kaven::host {

// The Unicode character that shows code c.  Code 0 shows as a blank.
char32_t Cp437ToUnicode(std::uint8_t c);

// The code page 437 code of a Unicode character from the upper half of the
// table (128 to 255), or -1 when the upper half has no such character.
int UnicodeToUpperCp437(char32_t u);

// The character's UTF-8 bytes.
std::string Utf8(char32_t u);

// Without Unicode: the VT100 alternate-character letter that draws code c
// (box drawing, shades, blocks, arrows and a few symbols), or 0 if none.
char Cp437ToVt100(std::uint8_t c);

// Without Unicode and without the alternate set: a printable ASCII
// character that stands in for code c.
char Cp437ToAscii(std::uint8_t c);

// How one code is sent: its bytes, and whether they are drawn from the
// terminal's alternate character set.
struct Glyph {
  std::string bytes;
  bool alternate = false;
};

// The glyphs of all 256 codes.  utf8: the locale's characters are UTF-8.
// acsc: the terminal's table of alternate characters (pairs of a VT100
// letter and the byte that draws it there); empty when it has none.
struct GlyphTable {
  Glyph glyph[256];
};
GlyphTable MakeGlyphTable(bool utf8, std::string_view acsc);

}  // namespace kaven::host
