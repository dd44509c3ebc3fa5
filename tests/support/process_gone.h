// Whether a process a test started (or that a child of it started) has
// ended by now, or does so soon.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace kaven::test {

// Whether the process is gone, or has ended and is not yet reaped by
// whoever adopted it.
inline bool ProcessEnded(pid_t pid) {
  if (::kill(pid, 0) != 0 && errno == ESRCH) return true;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string number, name, state;
  stat >> number >> name >> state;
  return state == "Z";
}

// Whether the process ends within ten seconds.
inline bool EndsSoon(pid_t pid) {
  for (int tries = 0; tries < 1000; ++tries) {
    if (ProcessEnded(pid)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

}  // namespace kaven::test
