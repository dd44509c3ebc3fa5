// The program's entry and exit: start-up in its order, the main loop, and
// the display put back at the end.
#pragma once

#include <string_view>

#include "app/app.h"

namespace kaven {

// Runs one kaven program with the given command tail; gives the exit code.
int RunKaven(App& app, std::string_view commandTail);

// The directory of the running program with its final separator.
std::string WorkOutProgramDirectory(Dos& dos);

}  // namespace kaven
