// Splitting texts into words, and the blank test of all settings.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "records/project_data.h"

namespace kaven {

int CountSeparators(std::string_view text, std::string_view separators);
// words[0] is word 1; no more words are written than words has room for.
void SplitWords(std::string_view text, std::string_view separators,
                std::vector<std::string>& words);
bool AllSettingsBlank(const ProjectData& project);

}  // namespace kaven
