// What a test sees of a DOS run from outside: its private directory below
// a root, and the output file that appears as its first program starts.
#pragma once

#include <filesystem>
#include <system_error>

namespace kaven::test {

// True once the first program of a DOS run below root has started.
inline bool DosRunStarted(const std::filesystem::path& root) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(root, ec))
    if (entry.path().filename().string().starts_with("kaven-dos-") &&
        std::filesystem::exists(entry.path() / "O0.TXT", ec))
      return true;
  return false;
}

}  // namespace kaven::test
