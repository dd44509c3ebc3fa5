// Keys from the real terminal.
#pragma once

#include <chrono>
#include <functional>

#include "host/key_source.h"
#include "host/terminal/key_decoder.h"
#include "host/terminal/terminal.h"
#include "host/terminal/terminal_display.h"

namespace kaven::host {

// How long a lone Esc waits for the rest of a sequence: ESCDELAY in
// milliseconds, as for other terminal programs (0 to 60000; more counts as
// 60000), or 40 ms when it is unset or not a number.
std::chrono::milliseconds EscWait(const char* escDelay);
// How long the decoder's kept bytes wait for the rest: the Esc wait, or at
// least half a second for a mouse report begun.
std::chrono::milliseconds RestWait(const KeyDecoder& decoder, std::chrono::milliseconds escWait);

// Hands the decoded keys and mouse reports on to the buffer.  Ctrl+Z, while kaven holds the
// terminal, stops kaven (suspend) instead; behind the notice of a terminal
// too small Esc, Ctrl+C and q (or Q) end kaven (EndRequested), and every
// other key is read and dropped, since nothing it would do could be seen,
// and so is every mouse report.
struct KeyRoute {
  bool holdsTerminal = false;
  bool noticeShown = false;
  std::function<void()> suspend;
};
void RouteKeys(TerminalInputs& decoded, TypeAhead& buffer, const KeyRoute& route);

class TerminalKeys : public KeySource {
 public:
  TerminalKeys(Terminal& terminal, TerminalDisplay& display);

  void poll(TypeAhead& buffer) override;
  // Sleeps in poll(2) on the input and the signal pipe: no timeout while
  // idle, only the short wait that tells Esc from the start of a sequence.
  void wait(TypeAhead& buffer) override;

 private:
  using Clock = std::chrono::steady_clock;
  void readAvailable();
  void take(TypeAhead& buffer);

  Terminal& t_;
  TerminalDisplay& display_;
  KeyDecoder decoder_;
  TerminalInputs decoded_;
  Clock::time_point lastByte_;
  std::chrono::milliseconds escWait_;
  bool ended_ = false;  // the input has ended: no key will come again
};

}  // namespace kaven::host
