// The paths a build makes from the settings: directory prefixes and the
// object names of modules.
#pragma once

#include <string>
#include <string_view>

namespace kaven {

// The directory prefix of a directory setting: empty for a blank setting
// (the current directory), else the trimmed value ending in a separator.
std::string DirectoryPrefix(std::string_view setting);

// The part of path after its last separator up to its last ".BAS".
std::string BaseName(std::string_view path);

}  // namespace kaven
