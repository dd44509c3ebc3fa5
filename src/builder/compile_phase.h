// The compile phase: every module whose source changed or whose object file
// is missing goes through BC.EXE.
#pragma once

#include "app/app.h"
#include "builder/build_state.h"

namespace kaven {

// True when every module compiled or was up to date.  A failed module is
// reported (interactively under the compiler's output, then the main screen
// comes back), and the result is then false.
bool CompileModules(App& app, const BuildState& build);

}  // namespace kaven
