// Sorting a run of strings by their bytes.
#include <algorithm>

#include "dos/files.h"

namespace kaven {

// By byte values, a string that is a prefix of another first: the order of
// std::string's comparison, whose characters compare as unsigned bytes.
void SortStrings(std::vector<std::string>& items, int first, int count, bool descending) {
  if (first < 0 || count <= 1 || static_cast<size_t>(first) >= items.size()) return;
  const auto begin = items.begin() + first;
  const auto end = begin + std::min<std::ptrdiff_t>(count, items.end() - begin);
  if (descending) std::sort(begin, end, std::greater<>());
  else std::sort(begin, end);
}

}  // namespace kaven
