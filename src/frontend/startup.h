// The program's entry and exit: start-up in its order, the main loop, and
// the display put back at the end.
#pragma once

#include <string_view>

#include "app/app.h"

namespace kaven {

// The line on standard error for output that never reached standard output.
inline constexpr std::string_view kOutputFailedLine = "kaven: cannot write to standard output";

// Runs one kaven program with the given command tail; gives the exit code,
// or throws host::EndedBySignal when it is to end by a signal.  What it
// wrote to standard output that never arrived fails the run: a line on
// standard error, and exit code 50 for what would have ended with 0.
int RunKaven(App& app, std::string_view commandTail);

// The directory of kaven's own files with its final separator: the running
// program's, or the user's own directory of an installed kaven (made by
// start-up once the main screen is to show).
std::string WorkOutProgramDirectory(Dos& dos);

}  // namespace kaven
