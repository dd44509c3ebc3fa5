// What "kaven --help" and "kaven --version" print.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kaven {

// The text for a first argument of exactly "--help" (or "-h") or
// "--version"; empty for any other argument, which the program then takes
// as its command tail.  The help names ownDirectory, the host directory
// kaven keeps its files in.
std::string InfoText(std::string_view firstArgument, std::string_view ownDirectory);

// The words after the program's name, less the GNU-style switches that may
// stand anywhere among them, and what those ask for.
struct Arguments {
  std::vector<std::string> words;
  bool noMouse = false;  // --no-mouse: the mouse stays the terminal's
  // --data-dir DIR (or --data-dir=DIR): the directory of the data files,
  // the last one given; empty: kaven's own.
  std::string dataDirectory;
  std::string error;  // a line for standard error when a switch is wrong
};
Arguments TakeGnuSwitches(std::vector<std::string> words);

}  // namespace kaven
