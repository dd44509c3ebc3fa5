// How a child's end reads in DOS terms, and how long a child that should
// end is given before it is killed.
#pragma once

#include <chrono>

#include "host/processes.h"

namespace kaven::programs {

// After a child was told to end (or kaven was), before it gets SIGKILL.
inline constexpr std::chrono::seconds kGrace{2};

// The status of an ended child as DOS tells it: exit code n gives n, an
// end by an interrupt 256, by any other signal 512.
int DosStatus(const host::ChildEnd& end);

// The moment children still running are killed: none until started.
class KillAfterGrace {
 public:
  bool started() const { return started_; }
  void start(std::chrono::steady_clock::time_point now) {
    if (started_) return;
    started_ = true;
    at_ = now + kGrace;
  }
  bool due(std::chrono::steady_clock::time_point now) const { return started_ && now >= at_; }
  // The time until it is due, once started.
  std::chrono::steady_clock::duration left(std::chrono::steady_clock::time_point now) const {
    return at_ - now;
  }

 private:
  bool started_ = false;
  std::chrono::steady_clock::time_point at_;
};

}  // namespace kaven::programs
