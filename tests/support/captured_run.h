// Runs a program through the real process runner in a working directory,
// with its standard output and error kept, as tests read a tool's output.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kaven::test {

struct CapturedRun {
  int status = -1;  // as the runner reports it
  std::string output;
};

// program is a host path; arguments are split into words at blanks, so no
// path in them may hold one.
CapturedRun RunIn(const std::filesystem::path& workDir, std::string_view program,
                  std::string_view arguments);

}  // namespace kaven::test
