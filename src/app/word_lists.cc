// Word lists: counting separators, splitting at them, and the blank test of
// all settings.
#include <algorithm>

#include "app/word_lists.h"
#include "dos/text_utils.h"

namespace kaven {
namespace {

bool IsSeparator(char ch, std::string_view separators) {
  return separators.find(ch) != std::string_view::npos;
}

}  // namespace

// Counts the characters of text that are one of the separators; "?" counts
// as itself.
int CountSeparators(std::string_view text, std::string_view separators) {
  return static_cast<int>(std::count_if(text.begin(), text.end(),
                                        [&](char ch) { return IsSeparator(ch, separators); }));
}

void SplitWords(std::string_view text, std::string_view separators,
                std::vector<std::string>& words) {
  size_t k = 0, start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (!IsSeparator(text[i], separators)) continue;
    if (k < words.size()) words[k] = std::string(text.substr(start, i - start));
    ++k;
    start = i + 1;
  }
  if (k < words.size()) words[k] = std::string(text.substr(start));
}

bool AllSettingsBlank(const ProjectData& project) {
  return std::all_of(project.settings.begin(), project.settings.end(),
                     [](const Setting& s) { return IsBlank(s.view()); });
}

}  // namespace kaven
