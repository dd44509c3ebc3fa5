/*
 * Tests, trims, searches and recases byte strings, and copies or shifts raw values. The functions
 * keep no state and report no errors: unusable arguments give 0 or leave the target unchanged.
 * Both searches share one matcher that does no bounds check, so each makes sure that the pattern
 * fits before calling it.
 */
#include "dos/text_utils.h"

#include <cstring>

#include "dos/files.h"

namespace kaven {
namespace {

bool IsFill(char c) { return c == ' ' || c == '\0'; }

char UpperOf(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char LowerOf(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Pattern against text from position at (0-based), "?" matching anything.
bool MatchesAt(std::string_view text, size_t at, std::string_view pattern) {
  for (size_t i = pattern.size(); i-- > 0;)
    if (pattern[i] != '?' && pattern[i] != text[at + i]) return false;
  return true;
}

}  // namespace

bool IsBlank(std::string_view s) {
  for (char c : s)
    if (!IsFill(c)) return false;
  return true;
}

std::string Trim(std::string_view s) {
  size_t first = 0, last = s.size();
  while (first < last && IsFill(s[first])) ++first;
  while (last > first && IsFill(s[last - 1])) --last;
  return std::string(s.substr(first, last - first));
}

// Only the first characters of from and to count; further ones are ignored.
void ReplaceChar(std::string& s, std::string_view from, std::string_view to) {
  if (s.empty() || from.empty() || to.empty()) return;
  for (char& c : s)
    if (c == from.front()) c = to.front();
}

int CountOccurrences(std::string_view text, std::string_view pattern) {
  if (text.empty() || pattern.empty()) return 0;
  int count = 0;
  for (size_t at = 0; text.size() - at >= pattern.size();) {
    if (MatchesAt(text, at, pattern)) {
      ++count;
      // Skips the whole match, so matches never overlap: "aa" is counted twice in "aaaa", not
      // three times.
      at += pattern.size();
    } else {
      ++at;
    }
  }
  return count;
}

// An empty pattern is found nowhere.
int FindLast(int start, std::string_view text, std::string_view pattern) {
  const auto length = static_cast<std::int64_t>(pattern.size());
  const auto size = static_cast<std::int64_t>(text.size());
  if (length == 0 || length > size) return 0;
  // Positions count from 1, and end is that of the pattern's last character. For "bc" in "abcabc",
  // start -1 gives end 6 and finds 5; start 4 gives end 5 and steps back to find 2.
  std::int64_t end = start == -1 ? size : std::int64_t{start} + length - 1;
  if (end > size) end = size;
  for (; end - length + 1 >= 1; --end) {
    const std::int64_t begin = end - length + 1;
    if (MatchesAt(text, static_cast<size_t>(begin - 1), pattern)) return static_cast<int>(begin);
  }
  return 0;
}

void BlockCopy(const void* from, void* to, int elemType, std::int32_t count) {
  if (count <= 0) return;
  const std::int64_t size = std::int64_t{ElementSize(elemType)} * count;
  // An invalid element type has size 0 and copies nothing; memmove lets the two blocks overlap.
  if (size > 0) std::memmove(to, from, static_cast<size_t>(size));
}

// The value is a 16-bit word, as the integers it is used on: -1 is FFFFh.
void ShiftRight(std::int32_t& value, int n) {
  if (n < 0) return;
  const auto word = static_cast<std::uint16_t>(value);
  // The unsigned word brings in zeros from the left: -1 shifted by 4 gives 4095.
  value = n >= 16 ? 0 : word >> n;
}

std::string UpperCase(std::string_view s) {
  std::string result(s);
  for (char& c : result) c = UpperOf(c);
  return result;
}

std::string LowerCase(std::string_view s) {
  std::string result(s);
  for (char& c : result) c = LowerOf(c);
  return result;
}

}  // namespace kaven
