// The terminal's key decoder on any bytes: every key it delivers is a DOS
// key code (a character 1 to 255, or minus a scan code), every mouse report
// a cell from row 1 and column 1 with a button that fits what it did, no
// byte makes more than one of them, nothing stays held once the bytes have
// expired, and how the bytes were split into reads does not change what
// comes out: all at once, one byte at a time, or in pieces of the input's
// own choosing.
//
// Input: one byte of choices (bit 0 the terminal is not UTF-8; bit 1 the
// terminal's own sequences, as its terminfo entry would give, are added),
// then the bytes from the terminal.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "host/key_codes.h"
#include "host/terminal/key_decoder.h"

namespace {

using kaven::host::KeyDecoder;
using kaven::host::MouseEvent;
using kaven::host::Input;
using kaven::host::TerminalInputs;
namespace key = kaven::key;

KeyDecoder MakeDecoder(std::uint8_t choices) {
  KeyDecoder d(!(choices & 1));
  if (choices & 2) {
    // Sequences of real terminfo entries, one of them the prefix of another.
    d.addSequence("\x1bOP", key::kF1);
    d.addSequence("\x1b[11~", key::kF1);
    d.addSequence("\x1b[[A", key::kF1);
    d.addSequence("\x1b[1;2P", key::kShiftF1);
    d.addSequence("\x1b[2~", key::kIns);
    d.addSequence("\x1b[2", key::kHome);
    d.addSequence("\x1b\x7f", key::kAltBackspace);
  }
  return d;
}

// What bytes fed in pieces of the sizes piece() gives make, then expired.
template <typename Piece>
TerminalInputs Keys(std::uint8_t choices, std::string_view bytes, Piece piece) {
  KeyDecoder d = MakeDecoder(choices);
  TerminalInputs keys;
  while (!bytes.empty()) {
    const size_t n = std::min(bytes.size(), piece());
    d.feed(bytes.substr(0, n), keys);
    bytes.remove_prefix(n);
  }
  d.expire(keys);
  KAVEN_FUZZ_CHECK(!d.pending(), "nothing is held after the bytes expired");
  return keys;
}

// A cell of the terminal, and a button where one went down or up.
void CheckMouse(const MouseEvent& m) {
  using Action = MouseEvent::Action;
  using Button = MouseEvent::Button;
  KAVEN_FUZZ_CHECK(m.row >= 1 && m.column >= 1, "a cell from 1: row " + std::to_string(m.row) +
                                                    " column " + std::to_string(m.column));
  const bool wheel = m.action == Action::WheelUp || m.action == Action::WheelDown;
  KAVEN_FUZZ_CHECK(wheel || m.action == Action::Press || m.action == Action::Release,
                   "a known action");
  if (wheel) KAVEN_FUZZ_CHECK(m.button == Button::None, "the wheel is no button");
  if (m.action == Action::Press) KAVEN_FUZZ_CHECK(m.button != Button::None, "a button went down");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kaven::fuzz::Input in(data, size);
  const std::uint8_t choices = in.byte();
  const std::string_view bytes = in.rest();

  const TerminalInputs whole = Keys(choices, bytes, [&] { return bytes.size(); });
  KAVEN_FUZZ_CHECK(whole.size() <= bytes.size(), "no byte makes more than one key");
  for (const Input& got : whole) {
    if (got.isMouse()) {
      CheckMouse(got.mouse);
      continue;
    }
    const int k = got.key;
    KAVEN_FUZZ_CHECK(k >= -255 && k <= 255, "a DOS key code: " + std::to_string(k));
  }

  const TerminalInputs single = Keys(choices, bytes, [] { return size_t{1}; });
  KAVEN_FUZZ_CHECK(single == whole, "one byte at a time gives the same keys");

  // Pieces of 1 to 8 bytes, in sizes drawn from the bytes themselves.
  size_t at = 0;
  const TerminalInputs pieces = Keys(choices, bytes, [&] {
    return size_t{1} + (static_cast<unsigned char>(bytes[at++ % bytes.size()]) & 7);
  });
  KAVEN_FUZZ_CHECK(pieces == whole, "pieces of any size give the same keys");
  return 0;
}
