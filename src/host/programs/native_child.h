// Starting one native program as a Linux process, without a shell, and
// waiting for its end.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

#include "host/programs/child_signals.h"
#include "host/programs/program_paths.h"

namespace kaven::host {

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

ChildGroup GroupForChild();

// What SIGTERM and SIGHUP are passed on to (ChildSignals::watch) for a
// child of that group; and what an interrupt kaven receives is passed to.
int EndSignalTarget(pid_t pid, ChildGroup group);
int InterruptTarget(pid_t pid, ChildGroup group);

// Starts the program at path with the argument text of its command, split
// at blanks, tabs and NUL bytes; every signal at its default and none
// blocked.  outputFd, when not -1, becomes the child's standard output and
// standard error.  The process id, or -1 when the program could not be
// started (posix_spawn answers for the exec itself, so a missing file, a
// file without execute permission or one that is not a program fails here).
pid_t StartChild(const std::string& path, std::string_view arguments, ChildGroup group,
                 int outputFd = -1);

// A wait status as DOS tells it: exit code n gives n, an end by SIGINT or
// SIGQUIT 256, by any other signal 512.
int StatusFromWait(int waitStatus);

// Waits for the child's end; its status as StatusFromWait gives it.  Should
// the wait fail for good, how the child ended is unknown, and it counts as
// a failure.  A child in a group of its own is out of the terminal's reach:
// an interrupt kaven receives is passed on to it.
int WaitForChild(pid_t pid, ChildGroup group, ChildSignals& signals);

}  // namespace kaven::host
