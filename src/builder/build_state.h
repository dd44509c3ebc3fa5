// What one build carries from the checks through the compile phase to the
// link phase, and the small rules that its parts share.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/file_system.h"

namespace kaven {

// A module's source as the checks found it, before any compiler ran: its
// attributes (-1 when not known) and the stamp that its archive bit is
// cleared against once it has compiled.
struct ModuleSource {
  int attributes = -1;
  host::FileStamp stamp;
};

// The state of one call of BuildProject; nothing of it outlives the call.
struct BuildState {
  std::string compilerPrefix;
  std::string linkerPrefix;
  std::string sourcePrefix;
  // The modules of the program, in order: source file names with or
  // without a directory.
  std::vector<std::string> modules;
  // The source of each module, filled by the checks.
  std::vector<ModuleSource> sources;
};

inline constexpr std::string_view kLineEnd = "\r\n";

}  // namespace kaven
