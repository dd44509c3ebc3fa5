// Test bodies that change what a whole process owns (signal dispositions,
// its process group, its terminal) run in a process of their own.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <iterator>
#include <string>

namespace kaven::test {

// How many descriptors this process has open.
inline int OpenDescriptors() {
  return static_cast<int>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                        std::filesystem::directory_iterator()));
}

// Waits for the child process to end: its exit code, or 1000 + the signal
// that ended it.
inline int EndOfProcess(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

// Runs body in a forked process that leads its own process group, as kaven
// does in its terminal; answers as EndOfProcess.
inline int InOwnProcessGroup(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setpgid(0, 0);
    ::_exit(body());
  }
  return EndOfProcess(pid);
}

// Runs body in a forked process that leads a session of its own with a
// pseudo-terminal as its controlling terminal, in whose foreground it is;
// body gets the terminal's other end, to type on.  Answers as EndOfProcess;
// 200 when there is no pseudo-terminal to be had.
inline int OnATerminalOfItsOwn(const std::function<int(int keys)>& body) {
  const int keys = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (keys < 0) return 200;
  const char* name = ::grantpt(keys) == 0 && ::unlockpt(keys) == 0 ? ::ptsname(keys) : nullptr;
  if (name == nullptr) {
    ::close(keys);
    return 200;
  }
  const std::string terminal = name;
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::setsid() < 0 || ::open(terminal.c_str(), O_RDWR) < 0) ::_exit(201);
    ::_exit(body(keys));
  }
  ::close(keys);
  return EndOfProcess(pid);
}

// Sends the signal to this process from another one, as kill(1) would.
inline void SendFromOutside(int sig) {
  const pid_t sender = ::fork();
  if (sender == 0) {
    ::kill(::getppid(), sig);
    ::_exit(0);
  }
  EndOfProcess(sender);
}

}  // namespace kaven::test
