// Running a child program from one command line.
#pragma once

#include <string_view>

#include "app/app.h"

namespace kaven {

// 0: ended normally with exit code 0; type x 256 + exit code otherwise (type
// 1 for an interrupt, 2 for any other signal); -1 when nothing was started.
// After every child kaven is on its own full screen again before it draws.
int RunProgram(App& app, std::string_view command);

}  // namespace kaven
