// Telling the user something and waiting for a key; splitting texts into
// words; the blank test of all settings.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "project/project_data.h"
#include "shell/app.h"

namespace kaven {

void ShowMessage(App& app, std::string_view text);
// The longest texts that fit: the box with its frame across 80 columns, the
// status line from column 14 to 80.  Longer texts are cut to fit.
inline constexpr std::size_t kMessageRoom = 76;
inline constexpr std::size_t kStatusRoom = 67;

void StatusMessage(App& app, std::string_view text);

int CountSeparators(std::string_view text, std::string_view separators);
// words[0] is word 1; no more words are written than words has room for.
void SplitWords(std::string_view text, std::string_view separators,
                std::vector<std::string>& words);
bool AllSettingsBlank(const ProjectData& project);

}  // namespace kaven
