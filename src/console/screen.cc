#include "console/screen.h"

#include <cstdint>

namespace kaven {
namespace {

// Writes character and attribute of one cell by index; 255 keeps the
// attribute that is there.
void PutCell(Console& con, int index, int ch, int attr) {
  const std::uint16_t old = con.page.get(index);
  const std::uint16_t a = (attr & 0xFF) == kKeepAttr ? (old & 0xFF00) : ((attr & 0xFF) << 8);
  con.page.set(index, static_cast<std::uint16_t>(a | (ch & 0xFF)));
}

void PutAt(Console& con, int row, int col, int ch, int attr) {
  PutCell(con, con.page.indexOf(row, col), ch, attr);
}

struct FrameChars {
  int horizontal, vertical, topLeft, topRight, bottomLeft, bottomRight;
};

FrameChars FrameStyle(int style) {
  switch (style) {
    case 1: return {0xC4, 0xB3, 0xDA, 0xBF, 0xC0, 0xD9};
    case 2: return {0xCD, 0xBA, 0xC9, 0xBB, 0xC8, 0xBC};
    case 3: return {0xCD, 0xB3, 0xD5, 0xB8, 0xD4, 0xBE};
    case 4: return {0xC4, 0xBA, 0xD6, 0xB7, 0xD3, 0xBD};
    default: {
      const int v = style & 0xFF;
      return {v, v, v, v, v, v};
    }
  }
}

void FrameRow(Console& con, int row, int left, int right, int first, int middle, int last,
              int attr) {
  PutAt(con, row, left, first, attr);
  for (int col = left + 1; col < right; ++col) PutAt(con, row, col, middle, attr);
  PutAt(con, row, right, last, attr);
}

// Scrolls the page up one row while the cursor is below its last row.  On
// the shell's screen the terminal scrolls with it, once the page as it stands
// is shown, so that every line written reaches the scrollback.
void ScrollIfBelow(Console& con) {
  host::TextPage& page = con.page;
  while (page.cursorRow > page.rows) {
    if (con.onShellScreen) {
      con.present();
      con.display.pushTopRowIntoScrollback();
    }
    for (int i = 0; i < page.size() - page.cols; ++i) page.set(i, page.get(i + page.cols));
    for (int i = page.size() - page.cols; i < page.size(); ++i) page.set(i, 0x0720);
    --page.cursorRow;
  }
}

bool ValidMode(int cols, int rows) {
  return (cols == 80 || cols == 40) && (rows == 25 || rows == 43 || rows == 50);
}

}  // namespace

void PrintAt(Console& con, std::string_view text, int row, int col, int attr) {
  int index = con.page.indexOf(row, col);
  for (unsigned char ch : text) PutCell(con, index++, ch, attr);
}

void ClearBox(Console& con, int top, int left, int bottom, int right, int attr) {
  FillBox(con, top, left, bottom, right, attr, ' ');
}

void FillBox(Console& con, int top, int left, int bottom, int right, int attr, int ch) {
  const bool keepAttr = (attr & 0xFF) == kKeepAttr;
  const auto cell = static_cast<std::uint16_t>(((attr & 0xFF) << 8) | (ch & 0xFF));
  for (int row = top; row <= bottom; ++row) {
    if (!keepAttr) {
      con.page.fill(con.page.indexOf(row, left), right - left + 1, cell);
      continue;
    }
    for (int col = left; col <= right; ++col) PutAt(con, row, col, ch, attr);
  }
}

void PaintBox(Console& con, int top, int left, int bottom, int right, int attr) {
  for (int row = top; row <= bottom; ++row) {
    for (int col = left; col <= right; ++col) {
      const int index = con.page.indexOf(row, col);
      const std::uint16_t old = con.page.get(index);
      con.page.set(index, static_cast<std::uint16_t>(((attr & 0xFF) << 8) | (old & 0xFF)));
    }
  }
}

void DrawFrame(Console& con, int top, int left, int bottom, int right, int style, int attr) {
  const FrameChars f = FrameStyle(style);
  FrameRow(con, top, left, right, f.topLeft, f.horizontal, f.topRight, attr);
  for (int row = top + 1; row < bottom; ++row) {
    PutAt(con, row, left, f.vertical, attr);
    PutAt(con, row, right, f.vertical, attr);
  }
  FrameRow(con, bottom, left, right, f.bottomLeft, f.horizontal, f.bottomRight, attr);
}

void ClearScreen(Console& con) {
  con.page.fill(0, con.page.size(), 0x0720);  // blanks in attribute 07h
  MoveCursor(con, 1, 1);
  con.transcript.clear();
  if (!con.fullScreen) {
    con.page.clean();
    con.display.clearShellScreen();
  }
}

void UseShellScreen(Console& con) {
  // What kaven drew since the last present reaches the terminal first, so
  // that the scrollback keeps the screen as a whole (one program's output
  // shown in full right after another's).
  if (con.onShellScreen) con.present();
  ClearScreen(con);
  if (!con.fullScreen) return;
  con.display.useShellScreen();
  con.page.clean();  // the blank page is what the terminal shows now
  con.onShellScreen = true;
}

void ReturnToOwnScreen(Console& con) {
  con.onShellScreen = false;
  con.display.returnToOwnScreen();
  con.page.damageAll();
}

void MoveCursor(Console& con, int row, int col) {
  con.page.cursorRow = row;
  con.page.cursorCol = col;
}

VideoState GetVideoState(const Console& con) {
  const host::VideoMode m =
      con.fullScreen ? host::VideoMode{con.page.cols, con.page.rows} : con.shellMode;
  VideoState v;
  v.mode = m.cols == 40 ? 1 : 3;
  v.page = 0;
  v.pageBytes = (m.cols * m.rows * 2 + 1023) / 1024 * 1024;
  v.rows = m.rows;
  v.cols = m.cols;
  return v;
}

void SetTextMode(Console& con, int cols, int rows) {
  if ((cols & 0xFF) == 255) cols = GetVideoState(con).cols;
  if ((rows & 0xFF) == 255) rows = 25;
  if (!ValidMode(cols, rows)) return;
  // Setting the shell's own mode again from the full screen gives the shell
  // its screen back; any other mode is kaven's full screen.
  const bool leaving = con.fullScreen && cols == con.shellMode.cols && rows == con.shellMode.rows;
  con.fullScreen = !leaving;
  con.onShellScreen = false;
  con.page.reset(cols, rows);
  con.page.cursorRow = 1;
  con.page.cursorCol = 1;
  con.page.cursorStart = 6;
  con.page.cursorEnd = 7;
  con.display.setMode({cols, rows}, con.fullScreen);
  if (!con.fullScreen) {
    con.shellMode = {cols, rows};
    con.page.clean();
  }
}

void WriteLine(Console& con, std::string_view text) {
  WriteText(con, text);
  WriteText(con, "\r\n");
}

namespace {

// Standard output on the full screen lands on the page at the cursor, as
// the console's teletype output does on a PC: characters in attribute 7,
// CR back to column 1, LF down a row, the page scrolling up at the bottom.
// So the page and its cursor stay what the user sees, and a child started
// next writes on from there.
void Teletype(Console& con, std::string_view text) {
  host::TextPage& page = con.page;
  for (unsigned char ch : text) {
    if (ch == '\r') {
      page.cursorCol = 1;
    } else if (ch == '\n') {
      ++page.cursorRow;
    } else {
      if (page.cursorCol > page.cols) {
        page.cursorCol = 1;
        ++page.cursorRow;
      }
      ScrollIfBelow(con);
      PutAt(con, page.cursorRow, page.cursorCol++, ch, 7);
    }
    ScrollIfBelow(con);
  }
}

}  // namespace

void WriteText(Console& con, std::string_view text) {
  if (con.fullScreen) {
    con.transcript.append(text);
    Teletype(con, text);
    return;
  }
  con.present();
  con.out.write(text);
}

}  // namespace kaven
