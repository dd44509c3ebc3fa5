// The page of text cells: the truth of what kaven shows.
//
// Drawing writes cells here at once; a display sends the damaged cells to
// the user's screen when it is presented.  A cell is one 16-bit word as in
// PC video memory: the character in the low byte, the attribute in the high.
#pragma once

#include <cstdint>
#include <vector>

namespace kaven::host {

inline constexpr std::uint8_t kCursorHiddenBit = 0x20;  // bit 5 of the start line

struct TextPage {
  int cols = 80;
  int rows = 25;
  std::vector<std::uint16_t> cells = std::vector<std::uint16_t>(80 * 25, 0x0720);
  // Damaged column range of each row, 0-based and inclusive; lo > hi is clean.
  std::vector<int> dirtyLo = std::vector<int>(25, 0);
  std::vector<int> dirtyHi = std::vector<int>(25, 79);

  // The hardware cursor: position (1-based) and BIOS scan lines.
  int cursorRow = 1;
  int cursorCol = 1;
  std::uint8_t cursorStart = 6;
  std::uint8_t cursorEnd = 7;

  int size() const { return cols * rows; }
  bool cursorHidden() const { return (cursorStart & kCursorHiddenBit) != 0; }

  // Reshapes the page and fills it with blanks in attribute 7.
  void reset(int newCols, int newRows);

  // Cell access by index from 0; writes outside the page are dropped, reads
  // outside it give 0, so no caller can reach past the cell array.
  std::uint16_t get(int index) const { return index >= 0 && index < size() ? cells[index] : 0; }
  void set(int index, std::uint16_t cell);
  // Sets count cells from index on, as that many set() calls do.
  void fill(int index, int count, std::uint16_t cell);

  std::uint8_t charAt(int row, int col) const { return get(indexOf(row, col)) & 0xFF; }
  std::uint8_t attrAt(int row, int col) const { return get(indexOf(row, col)) >> 8; }
  int indexOf(int row, int col) const { return (row - 1) * cols + (col - 1); }

  void damageAll();
  void clean();
  bool rowDirty(int row0) const { return dirtyLo[row0] <= dirtyHi[row0]; }
};

}  // namespace kaven::host
