// Directory prefixes of the path settings, and the test for a name that
// carries its own directory.
#include "build/build_state.h"

#include "console/text_utils.h"

namespace kaven {
namespace {

bool IsPathSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

// "C:" gives "C:\", the root of the drive: only a final separator is taken
// as given.
std::string DirectoryPrefix(std::string_view setting) {
  if (IsBlank(setting)) return "";
  std::string prefix = Trim(setting);
  if (!IsPathSeparator(prefix.back())) prefix += '\\';
  return prefix;
}

bool HasDirectoryPart(std::string_view name) {
  return name.find_first_of("\\/:") != std::string_view::npos;
}

}  // namespace kaven
