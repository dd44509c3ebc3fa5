// How a build tells of a failure in its two modes.
#pragma once

#include <string_view>

#include "app/app.h"

namespace kaven {

// The exit code of every failed unattended build.
inline constexpr int kBatchFailureExit = 50;

// Reports a failure of the checks: a message box interactively; in batch
// mode a line on standard output, and the program ends with exit code 50.
void ReportBuildFailure(App& app, std::string_view text);
// Ends an unattended build that failed.
[[noreturn]] void EndFailedBatch();

}  // namespace kaven
