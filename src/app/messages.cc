#include "app/messages.h"

#include <algorithm>

#include "app/tones.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "console/window.h"

namespace kaven {
namespace {

constexpr int kBoxAttr = 0x4F, kPressKeyAttr = 0x47, kStatusAttr = 0x0F;
constexpr std::string_view kPressAnyKey = "Press any key";

// The first column of a text of width w centred on the 80-column screen.
int CentredColumn(int w) { return (80 - w) / 2 + 1; }

// Any key ends the wait, and so does a click; a turn of the wheel does not,
// nor the second press of a double click, whose first was meant for the
// screen before.
void SignalAndWait(App& app) {
  MessageTone(app);
  for (;;) {
    const KeyOrClick in = WaitForKeyOrClick(app.console);
    if (!in.isClick() || (in.click.isPress() && !in.click.twice)) return;
  }
}

}  // namespace

// A text too long for the box is cut to its first 76 characters.  The box is
// never narrower than "Press any key", so that everything it shows lies
// inside what it saved and puts back.
void ShowMessage(App& app, std::string_view text) {
  Console& con = app.console;
  text = text.substr(0, kMessageRoom);
  const int w = static_cast<int>(text.size());
  const int boxWidth = std::max(w, static_cast<int>(kPressAnyKey.size()));
  const int boxCol = CentredColumn(boxWidth);
  OpenWindow(con, {.top = 10, .left = boxCol - 2, .bottom = 15, .right = boxCol + boxWidth + 1},
             {.frame = kBoxAttr, .body = kBoxAttr});
  PrintAt(con, text, 12, CentredColumn(w), kBoxAttr);
  PrintAt(con, kPressAnyKey, 14, 34, kPressKeyAttr);
  SignalAndWait(app);
  CloseWindow(con);
}

// A text too long for the rest of the bottom line is cut to 67 characters.
void StatusMessage(App& app, std::string_view text) {
  PrintAt(app.console, text.substr(0, kStatusRoom), 25, 14, kStatusAttr);
  SignalAndWait(app);
}

void ShowStatus(App& app, std::string_view text) {
  // The row is kaven's own while the message stands: nothing of the main
  // screen's key line shows around it.
  PrintAt(app.console, std::string(80, ' '), 25, 1, kStatusAttr);
  PrintAt(app.console, text.substr(0, kStatusRoom), 25, 14, kStatusAttr);
  app.console.present();
}

}  // namespace kaven
