// Telling DOS programs from native ones, and whether DOS could load one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/host_files.h"

namespace kaven::programs {

// A regular file that starts with an "MZ" or "ZM" header, or whose name ends
// in ".COM" in any case.
bool IsDosProgram(host::HostFiles& files, const std::string& hostPath);

// Why a file that starts with an MZ header is no program DOS could load, or
// "" when the header holds together: the sizes it gives must fit the file
// of fileSize bytes.  header: the file's first bytes (28 or more when the
// file has them); a file without that header gives "".
std::string MzHeaderProblem(std::string_view header, std::uintmax_t fileSize);

// Why the program file is no program DOS could load, or "".
std::string ProgramProblem(host::HostFiles& files, const std::string& hostPath);

}  // namespace kaven::programs
