// Building the program of the settings: the checks, the incremental compile
// of every changed module, and the link through a response file.
#pragma once

#include "app/app.h"

namespace kaven {

// finish: set to 1 after a compile-only build, -1 when the linker starts and
// 0 again when it fails interactively; otherwise left as it was.
void BuildProject(App& app, int& finish);

}  // namespace kaven
