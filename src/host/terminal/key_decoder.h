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

#include "host/key_source.h"

namespace kaven::host {

// What the decoder gives, in the order the terminal sent it.
using TerminalInputs = std::deque<Input>;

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
  // True while the bytes kept begin a mouse report: no key starts so, and a
  // report split across reads (a slow line) is worth a longer wait than a
  // lone Esc.
  bool holdsMouseReport() const;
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
