// The object name of a module: its file name without directory and ".BAS".
#include "build/build_project.h"

namespace kaven {

// Only an upper-case ".BAS" is an extension here: "prog.bas" keeps its own.
std::string BaseName(std::string_view path) {
  const auto lastSeparator = path.find_last_of("\\/");
  std::string_view name =
      lastSeparator == std::string_view::npos ? path : path.substr(lastSeparator + 1);
  const auto extension = name.rfind(".BAS");
  if (extension != std::string_view::npos) name = name.substr(0, extension);
  return std::string(name);
}

}  // namespace kaven
