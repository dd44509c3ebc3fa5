// Running the build's tools: the compiles of the modules that need it and
// the link after them, as one run of programs.
#pragma once

#include "app/app.h"
#include "builder/build_report.h"
#include "builder/build_state.h"

namespace kaven {

// Compiles what needs it and, unless compile-only, links.  The response
// file is written before the run starts, so that the link can run in the
// same run as the compiles (a DOS linker in the same DOSBox session); a
// response file that cannot be written then is written once more, and told
// of, after the compiles, as the link phase on its own does.
BuildResult RunBuild(App& app, const BuildState& build, BuildReport& report);

}  // namespace kaven
