// The tick counter of the real machine: 18.2 ticks a second from a steady
// clock, and waits that sleep.
#pragma once

#include "host/clock.h"

namespace kaven::host {

class TerminalClock : public Clock {
 public:
  std::uint32_t ticks() override;
  void waitTicks(int n) override;
};

}  // namespace kaven::host
