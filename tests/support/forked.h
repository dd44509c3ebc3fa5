// A test body that changes what a whole process owns (signal dispositions,
// its process group, its terminal) run in a process of its own.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace kaven::test {

// Runs body in a forked process that leads its own process group, as kaven
// does in its terminal, and answers with the process's exit code (or 1000 +
// the signal that ended it).
inline int InOwnProcessGroup(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setpgid(0, 0);
    ::_exit(body());
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

}  // namespace kaven::test
