// The modules of the program: the main source, or the lines of the module
// list file beside it.
#pragma once

#include <string>
#include <string_view>

#include "app/app.h"
#include "builder/build_report.h"
#include "builder/build_state.h"
#include "records/project_data.h"

namespace kaven {

// Source prefix + trimmed SourceFile, upper-cased, ending in ".BAS".
std::string MainSourceName(const ProjectData& project, std::string_view sourcePrefix);
// The main source name with ".MAK" in place of its ".BAS".
std::string ModuleListName(std::string_view mainSource);

// Fills build.modules (and build.sourcePrefix).  A failure is told to
// report, and the result is then false.
bool FillModuleList(App& app, BuildState& build, BuildReport& report);
// Tells report of the first module whose source file is not there; fills
// build.sources.
bool AllModulesExist(App& app, BuildState& build, BuildReport& report);

}  // namespace kaven
