// DOS file specifications as text: taking a path apart, comparing names
// without regard to case, and matching wildcards.  Nothing here touches a
// file system.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kaven::host {

// A path taken apart: from the root or from the current directory, the
// directories on the way, and the last component ("" after a final
// separator).
struct DosPath {
  bool absolute = false;
  std::vector<std::string> directories;
  std::string name;
};

// Both "\" and "/" separate directories.
bool IsSeparator(char c);
// The specification without its trailing blanks and NUL bytes.
std::string_view WithoutTrailingFill(std::string_view spec);
// A drive letter ("C:") with or without a separator after it; both
// separators.  The trailing fill must already be gone.
DosPath ParseDosPath(std::string_view spec);
// Letters A to Z and a to z alike; every other byte stands for itself.
bool SameName(std::string_view a, std::string_view b);
std::string FoldedName(std::string_view name);
// The name as DOS shows it: letters a to z in upper case.
std::string UpperName(std::string_view name);
char UpperLetter(char c);
bool HasWildcards(std::string_view name);
// "*" any run of characters, "?" any one, without regard to case; a
// pattern ending in ".*" also takes a name without a dot ("*.*" is every
// name).
bool MatchesWildcards(std::string_view pattern, std::string_view name);

}  // namespace kaven::host
