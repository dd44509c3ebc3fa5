// What one build carries from the checks through the compile phase to the
// link phase, and the small rules that its parts share.
#pragma once

#include <string>
#include <string_view>
#include <vector>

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

}  // namespace kaven
