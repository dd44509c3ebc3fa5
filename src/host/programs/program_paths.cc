/*
 * Joins relative paths to the current directory as plain text, so ".." and symbolic links stay
 * unresolved; an unreadable directory raises no filesystem exception.
 */
#include "host/programs/program_paths.h"

#include <filesystem>
#include <system_error>

namespace kaven::host {

std::string CurrentDirectory() {
  std::error_code error;
  std::string here = std::filesystem::current_path(error).string();
  return error ? std::string() : here;
}

std::string AbsolutePath(const std::string& path) {
  if (path.empty() || path.front() == '/') return path;
  const std::string here = CurrentDirectory();
  return here.empty() ? path : here + "/" + path;
}

}  // namespace kaven::host
