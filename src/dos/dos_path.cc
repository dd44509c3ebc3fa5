#include "dos/dos_path.h"

#include "dos/text_utils.h"

namespace kaven {

// "C:" gives "C:\", the root of the drive: only a final separator is taken
// as given.
std::string DirectoryPrefix(std::string_view setting) {
  if (IsBlank(setting)) return "";
  std::string prefix = Trim(setting);
  if (!host::IsSeparator(prefix.back())) prefix += '\\';
  return prefix;
}

// Only an upper-case ".BAS" is an extension here: "prog.bas" keeps its own.
std::string BaseName(std::string_view path) {
  const auto lastSeparator = path.rfind('\\');
  std::string_view name =
      lastSeparator == std::string_view::npos ? path : path.substr(lastSeparator + 1);
  const auto extension = name.rfind(".BAS");
  if (extension != std::string_view::npos) name = name.substr(0, extension);
  return std::string(name);
}

}  // namespace kaven
