/*
 * Finds an executable either at the path given or in the first search directory that has it, and
 * makes a relative hit absolute through the current directory.
 */
#include "programs/program_search.h"

namespace kaven::programs {
namespace {

// The path from the current directory when it is relative.
std::string Absolute(host::HostFiles& files, std::string path) {
  if (!path.starts_with('/')) path = files.currentDirectory() + "/" + path;
  return path;
}

}  // namespace

std::string FindOnSearchPath(host::HostFiles& files, std::string_view searchPath,
                             std::string_view name) {
  if (name.empty()) return "";
  std::size_t start = 0;
  // The "<=" allows a pass at the very end, so the empty entry after a trailing colon, or an empty
  // search path, is tried too.
  while (start <= searchPath.size()) {
    std::size_t end = searchPath.find(':', start);
    if (end == std::string_view::npos) end = searchPath.size();
    const std::string dir(searchPath.substr(start, end - start));
    // An empty entry leaves the bare name; joining it with "/" would look in the root directory.
    const std::string candidate = dir.empty() ? std::string(name) : dir + "/" + std::string(name);
    if (files.isExecutableFile(candidate)) return Absolute(files, candidate);
    start = end + 1;
  }
  return "";
}

std::string FindProgram(host::HostFiles& files, const std::optional<std::string>& searchPath,
                        std::string_view name) {
  if (name.find('/') == std::string_view::npos)
    return FindOnSearchPath(files, searchPath.value_or(std::string(kDefaultSearchPath)), name);
  return files.isExecutableFile(std::string(name)) ? Absolute(files, std::string(name)) : "";
}

}  // namespace kaven::programs
