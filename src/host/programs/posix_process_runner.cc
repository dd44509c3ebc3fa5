#include "host/programs/posix_process_runner.h"

#include <errno.h>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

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

// Starts a native program; the process id, or -1 when the program could not
// be started (posix_spawn answers for the exec itself, so a missing file, a
// file without execute permission or one that is not a program fails here).
pid_t SpawnNative(const std::string& path, const std::vector<std::string>& words) {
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
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  pid_t pid = -1;
  const int failed = posix_spawn(&pid, path.c_str(), nullptr, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  return failed ? -1 : pid;
}

// Starts the program at path with the argument text of its command.
pid_t StartChild(const std::string& path, std::string_view arguments) {
  return SpawnNative(path, SplitWords(arguments));
}

// Waits for the child's end and turns it into a DOS status.  Should the wait
// fail for good, how the child ended is unknown, and it counts as a failure.
int WaitForChild(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return child_status::kKilled;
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
  const pid_t pid = StartChild(path, arguments);
  if (pid < 0) return child_status::kNotStarted;
  signals.watch(pid);
  const int status = WaitForChild(pid);
  signals.forget(pid);
  signals.EndIfSignalled();
  return status;
}

// One command at a time, each writing on kaven's standard output itself.
// A batch with DOS programs runs them in DOSBox sessions, decided once for
// the batch.
void PosixProcessRunner::runBatch(std::span<const Command> commands, const BatchOptions& options,
                                  BatchObserver& observer) {
  std::fflush(nullptr);
  if (AnyDosProgram(commands))
    return RunMixedBatch(commands, options, observer, *this, DefaultDosRunOptions());
  RunInTurn(*this, commands, observer);
}

}  // namespace kaven::host
