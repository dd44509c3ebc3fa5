// The main screen of the thirteen settings.
#pragma once

#include <string_view>

#include "app/app.h"

namespace kaven {

// The label of setting k (1 to 13) and its screen row.
std::string_view Label(int k);
int SettingRow(int k);
inline constexpr int kValueColumn = 32;

void DrawMainScreen(App& app);
// Writes the 45 characters of every setting at its row, in EditColor.
void DrawSettingValues(App& app);

}  // namespace kaven
