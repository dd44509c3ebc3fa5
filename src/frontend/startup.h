// The program's entry and exit: start-up in its order, the main loop, and
// the display put back at the end.
#pragma once

#include <string_view>

#include "app/app.h"

namespace kaven {

// Runs one kaven program with the given command tail; gives the exit code,
// or throws host::EndedBySignal when it is to end by a signal.
int RunKaven(App& app, std::string_view commandTail);

// The directory of kaven's own files with its final separator: the running
// program's, or the user's own directory of an installed kaven (made by
// start-up once the main screen is to show).
std::string WorkOutProgramDirectory(Dos& dos);

}  // namespace kaven
