// The command line: quiet mode, reading a data file, batch builds.
#pragma once

#include <string_view>

#include "app/app.h"

namespace kaven {

inline constexpr std::string_view kUsage = "Usage is KAVEN [/Q] [/L | /C | /CO datafile]";

// Examines the command tail once; may end the program (ProgramEnd).
void ReadCommandLine(App& app, std::string_view tail);

}  // namespace kaven
