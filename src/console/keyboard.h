// Keyboard, cursor visibility and tunes.
#pragma once

#include <cstdint>

#include "console/console.h"
#include "host/key_codes.h"

namespace kaven {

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
