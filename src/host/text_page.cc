/*
 * Keeps the cell array and the damaged column range of each row in step, so that a display can
 * tell which cells to look at again.
 */
#include "host/text_page.h"

#include <algorithm>
#include <cstddef>

namespace kaven::host {

void TextPage::reset(int newCols, int newRows) {
  cols = newCols;
  rows = newRows;
  cells.assign(static_cast<std::size_t>(cols * rows), 0x0720);
  dirtyLo.assign(rows, 0);
  dirtyHi.assign(rows, cols - 1);
}

void TextPage::set(int index, std::uint16_t cell) {
  if (index < 0 || index >= size()) return;
  cells[index] = cell;
  const int row = index / cols;
  const int col = index % cols;
  if (col < dirtyLo[row]) dirtyLo[row] = col;
  if (col > dirtyHi[row]) dirtyHi[row] = col;
}

// The range may run over row ends: with 80 columns, 10 cells from index 75 damage columns 75 to 79
// of row 0 and 0 to 4 of row 1.
void TextPage::fill(int index, int count, std::uint16_t cell) {
  const int first = std::max(index, 0);
  const int end = std::min(index + std::max(count, 0), size());
  if (first >= end) return;
  std::fill(cells.begin() + first, cells.begin() + end, cell);
  for (int row = first / cols; row <= (end - 1) / cols; ++row) {
    dirtyLo[row] = std::min(dirtyLo[row], row == first / cols ? first % cols : 0);
    dirtyHi[row] = std::max(dirtyHi[row], row == (end - 1) / cols ? (end - 1) % cols : cols - 1);
  }
}

void TextPage::damageAll() {
  dirtyLo.assign(rows, 0);
  dirtyHi.assign(rows, cols - 1);
}

// These bounds are empty, and the first set() in a row narrows them to its own column.
void TextPage::clean() {
  dirtyLo.assign(rows, cols);
  dirtyHi.assign(rows, -1);
}

}  // namespace kaven::host
