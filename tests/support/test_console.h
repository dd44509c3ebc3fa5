// A console on the headless host, with helpers to read the page of cells.
#pragma once

#include <string>

#include "console/console.h"
#include "support/headless.h"

namespace kaven::test {

struct HeadlessConsole {
  host::HeadlessDisplay display;
  host::HeadlessKeys keys;
  host::FakeClock clock;
  host::RecordingSpeaker speaker;
  host::CapturedOutput out;
  Console con{display, keys, clock, speaker, out};
};

// The characters of row, columns col to col + len - 1.
std::string RowText(const host::TextPage& page, int row, int col = 1, int len = -1);
std::string RowText(const Console& con, int row, int col = 1, int len = -1);
// The attribute of one cell.
int AttrAt(const Console& con, int row, int col);
// True when every cell of the rectangle has attribute attr.
bool AllAttr(const Console& con, int top, int left, int bottom, int right, int attr);

}  // namespace kaven::test
