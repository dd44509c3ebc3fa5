// Keyboard, cursor visibility and tunes.
#pragma once

#include <cstdint>

#include "console/console.h"

namespace kaven {

// DOS key codes: a character code, or minus the keyboard scan code.
namespace key {
inline constexpr int kCtrlE = 5, kBackspace = 8, kTab = 9, kEnter = 13, kEsc = 27;
inline constexpr int kAltE = -18, kAltR = -19, kAltC = -46;
inline constexpr int kF1 = -59, kF2 = -60, kF3 = -61, kF4 = -62, kF5 = -63, kF6 = -64, kF7 = -65,
                     kF8 = -66, kF9 = -67, kF10 = -68;
inline constexpr int kHome = -71, kUp = -72, kPgUp = -73, kLeft = -75, kRight = -77, kEnd = -79,
                     kDown = -80, kPgDn = -81, kIns = -82, kDel = -83;
}  // namespace key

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
