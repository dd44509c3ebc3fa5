// The DOS path text rules: taking paths apart, and the paths a build makes
// from its settings.  A path taken apart to be found on the host has both
// "\" and "/" as separators (host::IsSeparator), and a drive colon ends a
// directory part too ("C:PROG.BAS" names PROG.BAS on drive C).  Whether a
// name of the build keeps its own directory, and its object name, are DOS
// rules: only "\" (and the drive colon) count there, "/" being a DOS
// switch character.
#pragma once

#include <string>
#include <string_view>

#include "host/files/dos_names.h"

namespace kaven {

// True when a name of the build (a module list entry, a stub, a library)
// carries a directory or a drive of its own: a "\" or a ":".  "LIB/X.BAS"
// has none, and gets the directory prefix like any plain name.
inline bool HasDirectoryPart(std::string_view name) {
  return name.find_first_of("\\:") != std::string_view::npos;
}

// The directory part with its final separator (either) or drive colon;
// empty when there is none.
inline std::string_view DirectoryPart(std::string_view path) {
  const auto last = path.find_last_of("\\/:");
  return last == std::string_view::npos ? std::string_view() : path.substr(0, last + 1);
}

// What follows the directory part.
inline std::string_view NamePart(std::string_view path) {
  return path.substr(DirectoryPart(path).size());
}

// The directory prefix of a directory setting: empty for a blank setting
// (the current directory), else the trimmed value ending in a separator
// ("\" added unless it ends in either one).
std::string DirectoryPrefix(std::string_view setting);

// The part of path after its last "\" up to its last ".BAS"; neither "/"
// nor a drive colon is a separator here.
std::string BaseName(std::string_view path);

}  // namespace kaven
