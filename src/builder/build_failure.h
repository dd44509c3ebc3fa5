// Telling of a failure, and the result it ends a build with.
#pragma once

#include <string>

#include "builder/build_report.h"

namespace kaven {

// Tells of a failed check; false, for the build to stop on.
bool Refuse(BuildReport& report, std::string text);
// Tells of a failure once the tools are under way; the result it ends the
// build with.
BuildResult Fail(BuildReport& report, BuildFailure failure);

}  // namespace kaven
