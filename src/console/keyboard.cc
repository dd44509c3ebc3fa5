/*
 * Turns the input reports in the type-ahead buffer into keys and clicks, and handles cursor
 * visibility and tunes. The calls first poll the key source and then work on the front of the
 * buffer. Those that read only keys throw away mouse reports in front of the next key, while
 * WaitForKeyOrClick passes them through TakeMouse, which remembers the last press. The page is
 * presented before a call blocks, so the user sees the current screen while it waits.
 */
#include "console/keyboard.h"

#include <array>
#include <optional>
#include <vector>

namespace kaven {
namespace {

struct Note {
  int hertz;
  int ticks;
};

const std::vector<Note>& Tune(int n) {
  static const std::array<std::vector<Note>, 10> tunes = {{
      {{100, 5}},
      {{200, 5}},
      {{400, 5}},
      {{800, 5}},
      {{1600, 5}},
      {{659, 1}, {523, 1}, {659, 1}, {523, 1}},
      {{300, 1},
       {350, 1},
       {400, 1},
       {450, 1},
       {500, 1},
       {550, 1},
       {600, 1},
       {650, 1},
       {700, 1},
       {750, 1}},
      {{1000, 1}, {1100, 1}, {1200, 1}, {1300, 1}, {1400, 1}, {1500, 1}, {1600, 1}, {1700, 1}},
      {{200, 1}, {400, 1}, {800, 1}, {1600, 1}, {3200, 1}, {6400, 1}},
      {{220, 1}, {330, 1}, {440, 1}, {660, 1}, {880, 1}, {1319, 1}, {1760, 1}},
  }};
  // Tunes count from 1; PlayTune has checked the range before it calls this.
  return tunes[n - 1];
}

// Drops the mouse reports at the front of the buffer, up to the next key.
void DropMouseReports(Console& con) {
  while (!con.typeAhead.empty() && con.typeAhead.front().isMouse()) con.typeAhead.pop_front();
}

// The click a mouse report makes, noted for telling a double click; none
// for a release or another button.
std::optional<Click> TakeMouse(Console& con, const host::MouseEvent& m) {
  using Action = host::MouseEvent::Action;
  ClickState& last = con.lastPress;
  if (m.action == Action::WheelUp || m.action == Action::WheelDown) {
    last.pressed = false;
    const auto kind = m.action == Action::WheelUp ? Click::Kind::WheelUp : Click::Kind::WheelDown;
    return Click{.kind = kind, .row = m.row, .col = m.column};
  }
  // A release leaves the last press as it was, which it must, since one comes between the two
  // presses of a double click.
  if (m.action != Action::Press || m.button != host::MouseEvent::Button::Left) return std::nullopt;
  const std::uint32_t now = con.clock.ticks();
  // Presses on one cell at ticks 100, 104 and 108 count as single, double and single, because a
  // press that was itself the second cannot start a pair. The unsigned difference stays right when
  // the clock's count wraps round.
  const bool twice = last.pressed && !last.twice && last.row == m.row && last.col == m.column &&
                     now - last.ticks <= kDoubleClickTicks;
  last = {.pressed = true, .row = m.row, .col = m.column, .ticks = now, .twice = twice};
  return Click{.kind = Click::Kind::Press, .row = m.row, .col = m.column, .twice = twice};
}

}  // namespace

int ReadKey(Console& con) {
  con.keySource.poll(con.typeAhead);
  DropMouseReports(con);
  if (con.typeAhead.empty()) return 0;
  const int k = con.typeAhead.front().key;
  con.typeAhead.pop_front();
  return k;
}

int PeekKey(Console& con) {
  con.keySource.poll(con.typeAhead);
  DropMouseReports(con);
  return con.typeAhead.empty() ? 0 : con.typeAhead.front().key;
}

void FlushKeys(Console& con) {
  con.keySource.poll(con.typeAhead);
  con.typeAhead.clear();
}

void AwaitKey(Console& con) {
  con.keySource.poll(con.typeAhead);
  DropMouseReports(con);
  if (!con.typeAhead.empty()) return;
  con.present();
  // A wait may bring nothing but mouse reports; once they are dropped the buffer is empty again
  // and the wait is repeated.
  while (con.typeAhead.empty()) {
    con.keySource.wait(con.typeAhead);
    DropMouseReports(con);
  }
}

int WaitForKey(Console& con) {
  AwaitKey(con);
  return ReadKey(con);
}

KeyOrClick WaitForKeyOrClick(Console& con) {
  con.keySource.poll(con.typeAhead);
  for (;;) {
    if (con.typeAhead.empty()) {
      con.present();
      while (con.typeAhead.empty()) con.keySource.wait(con.typeAhead);
    }
    const host::Input in = con.typeAhead.front();
    con.typeAhead.pop_front();
    if (!in.isMouse()) {
      con.lastPress.pressed = false;
      return {.key = in.key, .click = {}};
    }
    // A report that makes no click sends the loop round for the next input.
    if (const std::optional<Click> click = TakeMouse(con, in.mouse))
      return {.key = key::kMouse, .click = *click};
  }
}

// Hiding is one bit in the start row of the shape, so the shape itself survives being hidden and
// shown.
void ShowCursor(Console& con) {
  con.page.cursorStart &= static_cast<std::uint8_t>(~host::kCursorHiddenBit);
}

void HideCursor(Console& con) { con.page.cursorStart |= host::kCursorHiddenBit; }

void PlayTune(Console& con, int n) {
  con.present();
  con.clock.waitTicks(1);
  // Only the low 16 bits count: -1 becomes 65535 and plays nothing. The page has been presented
  // and the tick waited by then, even for a number without a tune.
  const unsigned tune = static_cast<std::uint16_t>(n);
  if (tune == 0 || tune > 10) return;
  con.speaker.beginTune(static_cast<int>(tune));
  for (const Note& note : Tune(static_cast<int>(tune))) {
    con.speaker.note(note.hertz, note.ticks);
    con.clock.waitTicks(note.ticks);
  }
  con.speaker.endTune();
}

}  // namespace kaven
