// A linker's response file, looked at before a DOS linker runs: DOS must
// reach every path in it as written, for kaven hands the file over byte
// for byte and cannot alias what it holds.
#pragma once

#include <string>
#include <string_view>

namespace kaven::host {

// Why the response file at the DOS path name (from the host directory
// hostCurrent, the DOS current directory) names a path DOS cannot reach,
// with the setting the path came from, or "" when all of them can be
// reached (also when the file cannot be read: the linker then says so).
// currentAliased: the DOS current directory is an alias, so that ".." in a
// relative path would lead elsewhere.
std::string ResponseFileProblem(std::string_view name, const std::string& hostCurrent,
                                bool currentAliased);

}  // namespace kaven::host
