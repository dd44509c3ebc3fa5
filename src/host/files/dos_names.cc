/*
 * Works on DOS path text alone: splits a specification into directories and name, compares names,
 * and matches wildcards. Comparisons and matching go through one ASCII-only case fold, so they
 * agree on which letters are alike, whatever the locale. ParseDosPath expects its caller to have
 * run WithoutTrailingFill first, since it would keep trailing blanks as part of the name.
 */
#include "host/files/dos_names.h"

#include <algorithm>

namespace kaven::host {
namespace {

char Folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Iterative match with one point to come back to after a mismatch: the
// position of the last "*" and the text it has taken so far.
bool Glob(std::string_view pattern, std::string_view name) {
  size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    // The star is tested before the literal comparison, so a "*" that occurs in the name itself
    // cannot use it up as an ordinary character.
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || Folded(pattern[p]) == Folded(name[n]))) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      // Lets the last star take one more character and retries. "*ab" on "aab" fails at the second
      // "a", restarts with the star holding one "a", and then matches.
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::string_view WithoutTrailingFill(std::string_view spec) {
  // The length 2 is explicit because the NUL would otherwise end the literal and only blanks would
  // be trimmed.
  const auto last = spec.find_last_not_of(std::string_view(" \0", 2));
  return last == std::string_view::npos ? std::string_view() : spec.substr(0, last + 1);
}

DosPath ParseDosPath(std::string_view spec) {
  DosPath path;
  const bool drive = spec.size() >= 2 && spec[1] == ':' &&
                     ((spec[0] >= 'A' && spec[0] <= 'Z') || (spec[0] >= 'a' && spec[0] <= 'z'));
  if (drive) spec.remove_prefix(2);
  path.absolute = !spec.empty() && IsSeparator(spec.front());
  // Each run of separators ends a component; what follows the last one is
  // the name.
  path.directories.reserve(
      static_cast<size_t>(std::count_if(spec.begin(), spec.end(), IsSeparator)));
  size_t begin = 0;
  for (size_t i = 0; i < spec.size(); ++i) {
    if (!IsSeparator(spec[i])) continue;
    // Leading and doubled separators give empty runs, which are dropped: "C:\a\\b" yields the
    // directory "a" and the name "b".
    if (i > begin) path.directories.emplace_back(spec.substr(begin, i - begin));
    begin = i + 1;
  }
  path.name = spec.substr(begin);
  return path;
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Folded(a[i]) != Folded(b[i])) return false;
  return true;
}

std::string FoldedName(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) c = Folded(c);
  return folded;
}

char UpperLetter(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string UpperName(std::string_view name) {
  std::string upper(name);
  for (char& c : upper) c = UpperLetter(c);
  return upper;
}

bool HasWildcards(std::string_view name) {
  return std::any_of(name.begin(), name.end(), [](char c) { return c == '*' || c == '?'; });
}

bool MatchesWildcards(std::string_view pattern, std::string_view name) {
  if (Glob(pattern, name)) return true;
  const bool anyExtension = pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*";
  // "*.*" on "README" fails above for want of a dot, then matches here as "*".
  return anyExtension && name.find('.') == std::string_view::npos &&
         Glob(pattern.substr(0, pattern.size() - 2), name);
}

}  // namespace kaven::host
