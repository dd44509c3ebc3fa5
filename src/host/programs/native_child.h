// Starting one native program as a Linux process, without a shell, and
// reading how it ended.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace kaven::host {

// The program's path as the child's argv[0]: absolute, from the current
// directory when it was given relative.
std::string FullPath(const std::string& program);

// Starts the program at path with the argument text of its command, split
// at blanks, tabs and NUL bytes; every signal at its default and none
// blocked.  outputFd, when not -1, becomes the child's standard output and
// standard error.  The process id, or -1 when the program could not be
// started (a missing file, one without execute permission, not a program).
pid_t StartChild(const std::string& path, std::string_view arguments, int outputFd = -1);

// A wait status as DOS tells it: exit code n gives n, an end by SIGINT or
// SIGQUIT 256, by any other signal 512.
int StatusFromWait(int waitStatus);

// Waits for the child's end; its status as StatusFromWait gives it.  Should
// the wait fail for good, how the child ended is unknown, and it counts as
// a failure.
int WaitForChild(pid_t pid);

}  // namespace kaven::host
