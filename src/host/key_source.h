// Where keys come from: the terminal, or a script in tests.
//
// Keys are DOS key codes: the character code (1 to 255), or minus the scan
// code for a key without a character.  The type-ahead buffer itself belongs
// to the console; a key source only adds to it.
#pragma once

#include <cstdint>
#include <deque>

namespace kaven::host {

using TypeAhead = std::deque<std::int16_t>;

// Thrown by a key source when the user ends kaven where none of its screens
// can be seen (behind the notice of a terminal too small); caught where the
// run began, it ends kaven as Esc on the main screen does.
struct EndRequested {};

class KeySource {
 public:
  virtual ~KeySource() = default;
  // Adds the keys typed so far to the buffer; never waits.
  virtual void poll(TypeAhead& buffer) = 0;
  // Waits until at least one key is in the buffer.
  virtual void wait(TypeAhead& buffer) = 0;
};

}  // namespace kaven::host
