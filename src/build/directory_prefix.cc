// Directory prefixes of the path settings.
#include "build/build_state.h"

#include "console/dos_path.h"
#include "console/text_utils.h"

namespace kaven {

// "C:" gives "C:\", the root of the drive: only a final separator is taken
// as given.
std::string DirectoryPrefix(std::string_view setting) {
  if (IsBlank(setting)) return "";
  std::string prefix = Trim(setting);
  if (!IsPathSeparator(prefix.back())) prefix += '\\';
  return prefix;
}

}  // namespace kaven
