// The linker response file: one answer per line, "+" where an answer goes
// on to the next line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "programs/program_runner.h"
#include "records/project_data.h"

namespace kaven {

inline constexpr std::string_view kResponseFile = "linktemp";

// The lines of the response file, without their line ends: the object
// modules after the link switches, the stubs, the run file, the map file,
// the libraries and a closing empty line.
std::vector<std::string> ResponseFileLines(const ProjectData& project,
                                           const std::vector<std::string>& modules);

// Why a DOS linker given the response file of these lines could not reach a
// path in it, naming the setting the path came from, or "" when DOS
// reaches every one: the file is handed over byte for byte, and nothing in
// it can be aliased.
std::string ResponseFileProblem(const std::vector<std::string>& lines,
                                const programs::DosReach& reach);

// Where a list's directory prefix goes: on its words as they are split (the
// stubs), or on its names as they are written (the libraries), after the
// "+" marks are settled.
enum class PrefixOn { Words, Names };

// The names of a list split at blanks and NULs, empty words left out, each
// name without a directory behind prefix, every one but the last ending in
// "+" and the last without its own "+".
std::vector<std::string> NameLines(std::string_view list, std::string_view prefix,
                                   PrefixOn prefixOn);

}  // namespace kaven
