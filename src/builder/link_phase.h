// The link phase: the response file, LINK.EXE, and what its status means.
#pragma once

#include "app/app.h"
#include "builder/build_state.h"

namespace kaven {

// Writes "linktemp" in the current directory, runs the linker on it and
// deletes it again.  finish becomes -1 when the linker starts, and 0 again
// when the linker fails interactively.
void LinkProgram(App& app, const BuildState& build, int& finish);

}  // namespace kaven
