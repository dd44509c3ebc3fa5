// Host paths of the programs kaven starts.
#pragma once

#include <string>

namespace kaven::host {

// The process's current directory, "" when it cannot be read.
std::string CurrentDirectory();
// An absolute host path: a relative one from the current directory (kept
// as it is when that cannot be read, and "" stays "").
std::string AbsolutePath(const std::string& path);

}  // namespace kaven::host
