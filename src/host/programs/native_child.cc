/*
 * Splits an argument text into words, spawns the program with them and turns its wait status into
 * one number. A caller picks the group with GroupForChild, starts the child, has its end target
 * watched and then waits. The same group value must go to each of these steps, for it decides
 * whether a signal is sent to one process or to a whole group.
 */
#include "host/programs/native_child.h"

#include <errno.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "host/process_runner.h"

extern char** environ;

namespace kaven::host {
namespace {

// The words of the argument text.  A NUL byte cannot stand inside a word of
// argv, so it separates words like a blank does.
std::vector<std::string> SplitWords(std::string_view text) {
  // The length is given because a plain C string would end at the NUL and lose it as a separator.
  static constexpr std::string_view kSeparators(" \t\0", 3);
  std::vector<std::string> words;
  std::size_t start = text.find_first_not_of(kSeparators);
  while (start != std::string_view::npos) {
    const std::size_t end = std::min(text.find_first_of(kSeparators, start), text.size());
    words.emplace_back(text.substr(start, end - start));
    start = text.find_first_not_of(kSeparators, end);
  }
  return words;
}

pid_t Spawn(const std::string& path, const std::vector<std::string>& words, ChildGroup group,
            int outputFd) {
  std::vector<char*> argv;
  argv.reserve(words.size() + 2);
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);

  posix_spawnattr_t attributes;
  if (posix_spawnattr_init(&attributes) != 0) return -1;
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) {
    posix_spawnattr_destroy(&attributes);
    return -1;
  }
  sigset_t every, none;
  sigfillset(&every);
  sigemptyset(&none);
  // Signals that kaven ignores would otherwise stay ignored in the child after exec.
  posix_spawnattr_setsigdefault(&attributes, &every);
  posix_spawnattr_setsigmask(&attributes, &none);
  short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
  if (group == ChildGroup::GroupOfItsOwn) {
    flags |= POSIX_SPAWN_SETPGROUP;
    // Group 0 makes the child's own pid the group id, which is what -pid later addresses.
    posix_spawnattr_setpgroup(&attributes, 0);
  }
  posix_spawnattr_setflags(&attributes, flags);
  if (outputFd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, outputFd, STDERR_FILENO);
  }
  pid_t pid = -1;
  const int failed = posix_spawn(&pid, path.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  return failed ? -1 : pid;
}

}  // namespace

ChildGroup GroupForChild() {
  if (getpgrp() == getpid()) return ChildGroup::KavensOwnGroup;
  // Some of the three descriptors may be redirected, so each is asked in turn; on one without a
  // terminal tcgetpgrp gives -1, which matches no group.
  for (int fd = 0; fd <= 2; ++fd)
    if (tcgetpgrp(fd) == getpgrp()) return ChildGroup::SharedGroup;
  return ChildGroup::GroupOfItsOwn;
}

// A negative number makes kill reach a whole group: pid 500 gives -500 in a group of its own and
// 500 in a shared one.
int EndSignalTarget(pid_t pid, ChildGroup group) {
  if (group == ChildGroup::KavensOwnGroup) return -getpgrp();
  return group == ChildGroup::GroupOfItsOwn ? -pid : pid;
}

// In kaven's own group this names the child alone, since a signal to the group would reach kaven
// as well.
int InterruptTarget(pid_t pid, ChildGroup group) {
  return group == ChildGroup::GroupOfItsOwn ? -pid : pid;
}

pid_t StartChild(const std::string& path, std::string_view arguments, ChildGroup group,
                 int outputFd) {
  return Spawn(path, SplitWords(arguments), group, outputFd);
}

int StatusFromWait(int waitStatus) {
  if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
  const int signal = WTERMSIG(waitStatus);
  return signal == SIGINT || signal == SIGQUIT ? child_status::kInterrupted : child_status::kKilled;
}

int WaitForChild(pid_t pid, ChildGroup group, ChildSignals& signals) {
  int status = 0;
  // A signal handler can cut waitpid short; the wait then resumes, so that the child is still
  // reaped.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return child_status::kKilled;
    if (group == ChildGroup::GroupOfItsOwn && signals.takeInterrupt())
      kill(InterruptTarget(pid, group), SIGINT);
  }
  return StatusFromWait(status);
}

}  // namespace kaven::host
