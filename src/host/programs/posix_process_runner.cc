#include "host/programs/posix_process_runner.h"

#include <errno.h>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "host/programs/child_signals.h"
#include "host/programs/dos_batch.h"
#include "host/programs/dos_program.h"

extern char** environ;

namespace kaven::host {
namespace {

// The program's path as the child's argv[0]: absolute, from the current
// directory when it was given relative.
std::string FullPath(const std::string& program) {
  if (program.front() == '/') return program;
  std::error_code error;
  const std::filesystem::path here = std::filesystem::current_path(error);
  if (error) return program;
  return (here / program).string();
}

// The words of the argument text.  A NUL byte cannot stand inside a word of
// argv, so it separates words like a blank does.
std::vector<std::string> SplitWords(std::string_view text) {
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

// Which process group a native child runs in, and so who is reached when
// kaven passes SIGTERM or SIGHUP on: the child and everything it started,
// wherever the terminal's own signals still reach the child.
enum class ChildGroup {
  // kaven leads its process group (a job of an interactive shell): the
  // child stays in it, and the whole group gets the signal.
  KavensOwnGroup,
  // kaven is in the foreground of a terminal in a group it does not lead:
  // the child stays with it, so that Ctrl+C reaches it, and only the child
  // gets the signal.
  SharedGroup,
  // No terminal has kaven in its foreground (a CI job, a background run):
  // the child gets a group of its own, which gets the signal, and an
  // interrupt kaven receives.
  GroupOfItsOwn,
};

ChildGroup GroupForChild() {
  if (getpgrp() == getpid()) return ChildGroup::KavensOwnGroup;
  for (int fd = 0; fd <= 2; ++fd)
    if (tcgetpgrp(fd) == getpgrp()) return ChildGroup::SharedGroup;
  return ChildGroup::GroupOfItsOwn;
}

// Starts a native program; the process id, or -1 when the program could not
// be started (posix_spawn answers for the exec itself, so a missing file, a
// file without execute permission or one that is not a program fails here).
pid_t SpawnNative(const std::string& path, const std::vector<std::string>& words,
                  ChildGroup group) {
  std::vector<char*> argv;
  argv.reserve(words.size() + 2);
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);

  posix_spawnattr_t attributes;
  if (posix_spawnattr_init(&attributes) != 0) return -1;
  sigset_t every, none;
  sigfillset(&every);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &every);
  posix_spawnattr_setsigmask(&attributes, &none);
  short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
  if (group == ChildGroup::GroupOfItsOwn) {
    flags |= POSIX_SPAWN_SETPGROUP;
    posix_spawnattr_setpgroup(&attributes, 0);
  }
  posix_spawnattr_setflags(&attributes, flags);
  pid_t pid = -1;
  const int failed = posix_spawn(&pid, path.c_str(), nullptr, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  return failed ? -1 : pid;
}

// Waits for the child's end and turns it into a DOS status.  Should the wait
// fail for good, how the child ended is unknown, and it counts as a failure.
// A child in a group of its own is out of the terminal's reach: an
// interrupt kaven receives is passed on to it.
int WaitForChild(pid_t pid, ChildGroup group, ChildSignals& signals) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return child_status::kKilled;
    if (group == ChildGroup::GroupOfItsOwn && signals.takeInterrupt()) kill(-pid, SIGINT);
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  const int signal = WTERMSIG(status);
  return signal == SIGINT || signal == SIGQUIT ? child_status::kInterrupted : child_status::kKilled;
}

}  // namespace

int PosixProcessRunner::run(const std::string& program, std::string_view arguments) {
  if (program.empty() || program.find('\0') != std::string::npos) return child_status::kNotStarted;
  const std::string path = FullPath(program);
  // What kaven wrote to standard output comes before what the child writes.
  std::fflush(nullptr);
  // A DOS program runs through DOSBox, which minds the interrupt keys itself.
  if (IsDosProgram(path)) return RunDosProgram(path, arguments, DefaultDosRunOptions());
  ChildSignals signals;
  const ChildGroup group = GroupForChild();
  const pid_t pid = SpawnNative(path, SplitWords(arguments), group);
  if (pid < 0) return child_status::kNotStarted;
  const int target = group == ChildGroup::KavensOwnGroup  ? -getpgrp()
                     : group == ChildGroup::GroupOfItsOwn ? -pid
                                                          : pid;
  signals.watch(target);
  const int status = WaitForChild(pid, group, signals);
  signals.forget(target);
  signals.EndIfSignalled();
  return status;
}

// One command at a time, each writing on kaven's standard output itself.
// A batch with DOS programs runs them in DOSBox sessions, decided once for
// the batch.
void PosixProcessRunner::runBatch(std::span<const Command> commands, const BatchOptions& options,
                                  BatchObserver& observer) {
  std::fflush(nullptr);
  const std::vector<bool> dos = DosProgramsOf(commands);
  if (std::find(dos.begin(), dos.end(), true) != dos.end())
    return RunMixedBatch(commands, dos, options, observer, *this, DefaultDosRunOptions());
  RunInTurn(*this, commands, observer);
}

}  // namespace kaven::host
