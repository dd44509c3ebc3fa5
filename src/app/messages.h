// Telling the user something and waiting for a key.
#pragma once

#include <cstddef>
#include <string_view>

#include "app/app.h"

namespace kaven {

void ShowMessage(App& app, std::string_view text);
// The longest texts that fit: the box with its frame across 80 columns, the
// status line from column 14 to 80.  Longer texts are cut to fit.
inline constexpr std::size_t kMessageRoom = 76;
inline constexpr std::size_t kStatusRoom = 67;

void StatusMessage(App& app, std::string_view text);
// The same text on the status line, shown at once, without waiting.
void ShowStatus(App& app, std::string_view text);

}  // namespace kaven
