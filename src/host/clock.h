// The time-of-day tick counter: 18.2 ticks a second, as on a PC.
#pragma once

#include <cstdint>

namespace kaven::host {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::uint32_t ticks() = 0;
  // Waits until the tick counter has changed n times; nothing for n <= 0.
  virtual void waitTicks(int n) = 0;
};

}  // namespace kaven::host
