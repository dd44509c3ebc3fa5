// Keys from the real terminal.
#pragma once

#include <chrono>

#include "host/key_source.h"
#include "host/terminal/key_decoder.h"
#include "host/terminal/terminal.h"
#include "host/terminal/terminal_display.h"

namespace kaven::host {

class TerminalKeys : public KeySource {
 public:
  TerminalKeys(Terminal& terminal, TerminalDisplay& display);

  void poll(TypeAhead& buffer) override;
  // Sleeps in poll(2) on the input and the signal pipe: no timeout while
  // idle, only the short wait that tells Esc from the start of a sequence.
  void wait(TypeAhead& buffer) override;

 private:
  using Clock = std::chrono::steady_clock;
  // How long a lone Esc waits for the rest of a sequence.
  static constexpr std::chrono::milliseconds kEscWait{40};

  void readAvailable();
  void take(TypeAhead& buffer);

  Terminal& t_;
  TerminalDisplay& display_;
  KeyDecoder decoder_;
  TypeAhead decoded_;
  Clock::time_point lastByte_;
  bool ended_ = false;  // the input has ended: no key will come again
};

}  // namespace kaven::host
