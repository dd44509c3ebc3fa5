// Starting one child process as a Linux process, without a shell.
#pragma once

#include <sys/types.h>

#include "host/processes.h"

namespace kaven::host {

// Where a child of the terminal's rules goes, and so who is reached when
// kaven passes on a signal that ends it: the child and everything it
// started, wherever the terminal's own signals still reach the child.
enum class GroupRule {
  // kaven leads its process group (a job of an interactive shell): the
  // child stays in it, and the whole group gets the signal.
  KavensOwnGroup,
  // kaven is in the foreground of a terminal in a group it does not lead:
  // the child stays with it, so that Ctrl+C reaches it, and only the child
  // gets the signal.
  SharedGroup,
  // No terminal has kaven in its foreground (a CI job, a background run):
  // the child gets a group of its own, which gets the signal.
  GroupOfItsOwn,
};

GroupRule RuleForChildren();

// Starts the child, in a group of its own when ownGroup.  The process id,
// or -1 when it could not be started: the exec itself is waited for, so a
// missing file, one without execute permission or one that is no program
// fails here.  outputFd, when not -1, becomes its standard output and
// error.
pid_t StartProcess(const ChildStart& child, bool ownGroup, int outputFd);

}  // namespace kaven::host
