// What one build carries from the checks through the compile phase to the
// link phase, and the small rules that its parts share.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/dos_path.h"
#include "shell/app.h"

namespace kaven {

// The state of one call of BuildProject; nothing of it outlives the call.
struct BuildState {
  std::string compilerPrefix;
  std::string linkerPrefix;
  std::string sourcePrefix;
  // The modules of the program, in order: source file names with or
  // without a directory.
  std::vector<std::string> modules;
};

inline constexpr std::string_view kLineEnd = "\r\n";
// The exit code of every failed unattended build.
inline constexpr int kBatchFailureExit = 50;

// The directory prefix of a directory setting: empty for a blank setting
// (the current directory), else the trimmed value ending in a separator.
std::string DirectoryPrefix(std::string_view setting);

// Reports a failure of the checks: a message box interactively; in batch
// mode a line on standard output, and the program ends with exit code 50.
void ReportBuildFailure(App& app, std::string_view text);
// Ends an unattended build that failed.
[[noreturn]] void EndFailedBatch();

}  // namespace kaven
