/*
 * Reads characters and attributes back out of a page of cells, so that tests can compare what was
 * drawn.
 */
#include "support/test_console.h"

namespace kaven::test {

std::string RowText(const host::TextPage& page, int row, int col, int len) {
  // Columns count from 1, so column 71 of an 80-column page leaves 80 - 71 + 1 = 10 cells.
  if (len < 0) len = page.cols - col + 1;
  std::string text;
  for (int c = col; c < col + len; ++c) text.push_back(static_cast<char>(page.charAt(row, c)));
  return text;
}

std::string RowText(const Console& con, int row, int col, int len) {
  return RowText(con.page, row, col, len);
}

int AttrAt(const Console& con, int row, int col) { return con.page.attrAt(row, col); }

bool AllAttr(const Console& con, int top, int left, int bottom, int right, int attr) {
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c)
      if (con.page.attrAt(r, c) != attr) return false;
  return true;
}

}  // namespace kaven::test
