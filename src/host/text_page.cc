#include "host/text_page.h"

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

void TextPage::damageAll() {
  dirtyLo.assign(rows, 0);
  dirtyHi.assign(rows, cols - 1);
}

void TextPage::clean() {
  dirtyLo.assign(rows, cols);
  dirtyHi.assign(rows, -1);
}

}  // namespace kaven::host
