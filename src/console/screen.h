// Drawing on the page of cells and writing to standard output.
//
// Rows and columns count from 1.  An attribute of 255 given to PrintAt,
// ClearBox, FillBox or DrawFrame writes the characters only; PaintBox writes
// 255 like any other attribute.  Only the low byte of an attribute or a
// character counts.  Writes run on into the next row and are never clipped
// to a row; cells beyond the page are dropped.
#pragma once

#include <string_view>

#include "console/console.h"

namespace kaven {

inline constexpr int kKeepAttr = 255;

struct VideoState {
  int mode = 3;
  int page = 0;
  int pageBytes = 4096;
  int rows = 25;
  int cols = 80;
};

void PrintAt(Console& con, std::string_view text, int row, int col, int attr);
void ClearBox(Console& con, int top, int left, int bottom, int right, int attr);
void FillBox(Console& con, int top, int left, int bottom, int right, int attr, int ch);
void PaintBox(Console& con, int top, int left, int bottom, int right, int attr);
void DrawFrame(Console& con, int top, int left, int bottom, int right, int style, int attr);
void ClearScreen(Console& con);
// Clears the screen for the output of child programs: on the full screen
// they show on the shell's screen, what that showed moved into the
// terminal's scrollback, so that their output stays there after kaven ends.
void UseShellScreen(Console& con);
// Puts kaven's own full screen back after the shell's.
void ReturnToOwnScreen(Console& con);
void MoveCursor(Console& con, int row, int col);
VideoState GetVideoState(const Console& con);
void SetTextMode(Console& con, int cols, int rows);
void WriteLine(Console& con, std::string_view text);
void WriteText(Console& con, std::string_view text);

}  // namespace kaven
