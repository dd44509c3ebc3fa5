// What "kaven --help" and "kaven --version" print.
#pragma once

#include <string>
#include <string_view>

namespace kaven {

// The text for a first argument of exactly "--help" (or "-h") or
// "--version"; empty for any other argument, which the program then takes
// as its command tail.  The help names ownDirectory, the host directory
// kaven keeps its files in.
std::string InfoText(std::string_view firstArgument, std::string_view ownDirectory);

}  // namespace kaven
