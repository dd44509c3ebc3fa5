// Where keys come from: the terminal, or a script in tests.
//
// Keys are DOS key codes: the character code (1 to 255), or minus the scan
// code for a key without a character.  Beside them come the mouse's reports,
// in the order they happened.  The type-ahead buffer itself belongs to the
// console; a key source only adds to it.
#pragma once

#include <cstdint>
#include <deque>

namespace kaven::host {

// A button or the wheel of the mouse, at a cell of the terminal.  Reports
// of movement and of buttons beyond the third are not taken; a double click
// is two presses, told apart by whoever keeps the time.
struct MouseEvent {
  enum class Action : std::uint8_t { Press, Release, WheelUp, WheelDown };
  enum class Button : std::uint8_t { None, Left, Middle, Right };
  Action action = Action::Press;
  // None for the wheel, and for a release in the older form, which does not
  // say which button went up.
  Button button = Button::None;
  // Counted from 1 as kaven counts cells: row 1 is the top, column 1 the
  // left; beyond the 80 x 25 page where the terminal is larger.
  int row = 1, column = 1;
  // The keys held down with it.
  bool shift = false, alt = false, ctrl = false;
  bool operator==(const MouseEvent&) const = default;
};

// One thing the user did: a key, or what the mouse did.
struct Input {
  std::int16_t key = 0;  // the DOS key code; 0 for a mouse report
  MouseEvent mouse;      // the report, when key is 0

  static Input OfKey(std::int16_t code) { return {code, {}}; }
  static Input OfMouse(const MouseEvent& report) { return {0, report}; }
  bool isMouse() const { return key == 0; }
  bool operator==(const Input&) const = default;
};

using TypeAhead = std::deque<Input>;

// Thrown by a key source when the user ends kaven where none of its screens
// can be seen (behind the notice of a terminal too small); caught where the
// run began, it ends kaven as Esc on the main screen does.
struct EndRequested {};

class KeySource {
 public:
  virtual ~KeySource() = default;
  // Adds the keys typed and the mouse reports so far to the buffer; never
  // waits.
  virtual void poll(TypeAhead& buffer) = 0;
  // Waits until at least one key or report is in the buffer.
  virtual void wait(TypeAhead& buffer) = 0;
};

}  // namespace kaven::host
