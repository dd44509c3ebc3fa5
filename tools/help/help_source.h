// The editable source of kaven's help pages.
//
// A page source is a UTF-8 text: 25 lines of at most 80 characters, each
// character one of the 256 characters of code page 437; then the divider
// line "-- colours --"; then 25 colour lines of one palette letter a cell.
// A text line shorter than 80 characters goes on with blanks; a colour line
// shorter than 80 letters goes on with its last letter.  The palette names
// the attribute of each letter.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kaven {

inline constexpr int kPageRows = 25, kPageCols = 80, kPageCells = kPageRows * kPageCols;
inline constexpr std::string_view kColourDivider = "-- colours --";

using PageCells = std::span<std::uint16_t, kPageCells>;
using ConstPageCells = std::span<const std::uint16_t, kPageCells>;

// Which letter of a colour layer stands for which attribute.
class HelpPalette {
 public:
  HelpPalette();
  // Lines "letter attribute [what it is for]", the attribute in two hex
  // digits; blank lines and lines starting with '#' say nothing.  A letter
  // is a printable character other than '#'; no letter and no attribute
  // may come twice.
  bool parse(std::string_view text, std::string& error);
  int attrOf(char letter) const;  // -1 for a letter the palette lacks
  char letterOf(int attr) const;  // 0 for an attribute no letter stands for

 private:
  std::array<int, 128> attr_;
  std::array<char, 256> letter_;
};

// The cells of a page source.  On an error, error names the line.
bool ParseHelpPage(std::string_view source, const HelpPalette& palette, PageCells cells,
                   std::string& error);

// The source of a page in its shortest form: text lines without trailing
// blanks, colour lines without the repeats of their last letter.
bool FormatHelpPage(ConstPageCells cells, const HelpPalette& palette, std::string& source,
                    std::string& error);

}  // namespace kaven
