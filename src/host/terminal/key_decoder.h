// Turns the bytes a terminal sends into DOS key codes and mouse reports.
//
// Pure and safe for any input: a sequence it does not know, a report kaven
// does not take or stray bytes are dropped without taking the keys around
// them along.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>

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

// One thing the terminal sent: a key, or what the mouse did.
struct TerminalInput {
  std::int16_t key = 0;  // the DOS key code; 0 for a mouse report
  MouseEvent mouse;      // the report, when key is 0

  static TerminalInput OfKey(std::int16_t code) { return {code, {}}; }
  static TerminalInput OfMouse(const MouseEvent& report) { return {0, report}; }
  bool isMouse() const { return key == 0; }
  bool operator==(const TerminalInput&) const = default;
};
using TerminalInputs = std::deque<TerminalInput>;

class KeyDecoder {
 public:
  // utf8: bytes from 128 up are UTF-8; otherwise the high bit is Meta (Alt).
  explicit KeyDecoder(bool utf8 = true) : utf8_(utf8) {}

  // A sequence this terminal sends for a key (from its terminfo entry); it
  // takes precedence over the built-in knowledge of the common terminals.
  void addSequence(std::string_view bytes, std::int16_t code);

  // Decodes what can be decoded; an unfinished sequence at the end is kept
  // for the next bytes.
  void feed(std::string_view bytes, TerminalInputs& out);
  // True while bytes are kept that may begin a longer sequence.
  bool pending() const { return !held_.empty(); }
  // No more bytes came in time: what is kept stands for itself (a lone Esc
  // is Esc, Esc with a letter is Alt with that letter).
  void expire(TerminalInputs& out);

 private:
  // Decodes one key from the front of held_; returns the bytes it took, or
  // 0 when more bytes are needed first (never when final).
  std::size_t decodeOne(bool final, TerminalInputs& out);
  std::size_t decodeEscape(bool final, TerminalInputs& out);
  std::size_t decodeCsi(bool final, TerminalInputs& out);
  std::size_t decodeX10Mouse(bool final, TerminalInputs& out);
  std::size_t decodeSs3(bool final, TerminalInputs& out);
  std::size_t decodeHigh(bool final, TerminalInputs& out);
  // The table's longest sequence at the front of held_; 0 if none, or if
  // more bytes could still make a longer one.
  std::size_t matchTable(bool final, TerminalInputs& out, bool& wait) const;

  bool utf8_;
  std::string held_;
  std::map<std::string, std::int16_t, std::less<>> table_;
};

// Minus the scan code of Alt with the key that types c (letters of either
// case, digits, and the unshifted punctuation of a US keyboard); 0 if none.
// Alt+Space is the one such key the BIOS gives with its character: a blank.
std::int16_t AltKeyCode(unsigned char c);

}  // namespace kaven::host
