// Telling of a failure, and the result it ends a build with.
#pragma once

#include <string>

#include "builder/build_report.h"

namespace kaven {

// Tells of a failed check; false, for the build to stop on.
bool Refuse(BuildReport& report, std::string text);
// Tells of a failure once the tools are under way; BuildResult::Failed.
BuildResult Fail(BuildReport& report, BuildFailure failure);
// Tells that kaven itself was interrupted while its tools ran (subject: the
// first module that did not compile, or "" in the link), as a compiler
// ended by an interrupt is told; BuildResult::Interrupted.
BuildResult Abort(BuildReport& report, std::string subject);

}  // namespace kaven
