// Building the program of the settings: the checks, the incremental compile
// of every changed module, and the link through a response file.
#pragma once

#include "app/app.h"
#include "builder/build_report.h"

namespace kaven {

// Builds the program of the settings, telling report what happens; how the
// build ended.
BuildResult BuildProject(App& app, BuildReport& report);

}  // namespace kaven
