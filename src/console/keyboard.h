// Keyboard, cursor visibility and tunes.
#pragma once

#include <cstdint>

#include "console/console.h"
#include "host/key_codes.h"

namespace kaven {

// What the mouse did at a cell of the page: a press of the left button, or
// a turn of the wheel.
struct Click {
  enum class Kind : std::uint8_t { Press, WheelUp, WheelDown };
  Kind kind = Kind::Press;
  int row = 0, col = 0;  // counted from 1
  // The second press of a double click: at the cell of the press just
  // before, within kDoubleClickTicks of it.  A third press begins anew.
  bool twice = false;
  bool isPress() const { return kind == Kind::Press; }
};
// About 0.4 seconds.
inline constexpr int kDoubleClickTicks = 7;

// A key, or with key::kMouse a click.
struct KeyOrClick {
  int key = 0;
  Click click;  // when key is key::kMouse
  bool isClick() const { return key == key::kMouse; }
};

// Blocks until a key is waiting or the mouse was clicked or its wheel
// turned, and takes it.  The mouse's other reports (releases, the middle and
// right buttons) are dropped.  The calls below read keys only: they drop
// every mouse report they meet, since a click is no key.
KeyOrClick WaitForKeyOrClick(Console& con);

// The next waiting key, taken from the type-ahead buffer; 0 at once if none.
int ReadKey(Console& con);
// The next waiting key, left in the buffer; 0 if none.
int PeekKey(Console& con);
// Discards every waiting key.
void FlushKeys(Console& con);
// Blocks (without spinning) until a key is waiting; the key stays waiting.
void AwaitKey(Console& con);
// Blocks until a key is waiting and takes it: the "ReadKey until it gives a
// key" of every key loop.
int WaitForKey(Console& con);

void ShowCursor(Console& con);
void HideCursor(Console& con);

// Plays tune n (1 to 10) after waiting one tick; nothing more for others.
void PlayTune(Console& con, int n);

}  // namespace kaven
