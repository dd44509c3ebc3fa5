/*
 * Counts ticks from the steady clock and sleeps until a chosen tick begins.
 */
#include "host/terminal/terminal_clock.h"

#include <chrono>
#include <thread>

namespace kaven::host {
namespace {

using Steady = std::chrono::steady_clock;
using Micro = std::chrono::microseconds;

// A tick is 10 000 000 / 182 microseconds.
constexpr std::int64_t kTicksPer = 182, kMicrosPer = 10'000'000;

std::int64_t TickNow() {
  const auto us = std::chrono::duration_cast<Micro>(Steady::now().time_since_epoch()).count();
  // Rounds down: 54945 microseconds give tick 0, 54946 give tick 1.
  return us * kTicksPer / kMicrosPer;
}

}  // namespace

std::uint32_t TerminalClock::ticks() { return static_cast<std::uint32_t>(TickNow()); }

void TerminalClock::waitTicks(int n) {
  if (n <= 0) return;
  // The wait counts tick boundaries, so n = 1 ends at the next one, often sooner than a full tick.
  const std::int64_t target = TickNow() + n;
  // The first microsecond of the target tick.
  const Steady::time_point at{Micro((target * kMicrosPer + kTicksPer - 1) / kTicksPer)};
  while (TickNow() < target) std::this_thread::sleep_until(at);
}

}  // namespace kaven::host
