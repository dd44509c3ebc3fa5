// The main screen of the thirteen settings.
#pragma once

#include <string_view>

#include "app/app.h"

namespace kaven {

// The label of setting k (1 to 13) and its screen row.
std::string_view Label(int k);
int SettingRow(int k);
inline constexpr int kValueColumn = 32;
inline constexpr int kLabelColumn = 4;
inline constexpr int kKeyLineRow = 25;

// The setting (1 to 13) shown on row; 0 for a row without one.
int SettingOnRow(int row);
// Whether column col of a setting's row is in its label, or in its value.
bool InLabel(int col);
bool InValue(int col);
// The key named on the key line at column col (F1, F2, F3, F4 or Esc); 0
// between the names.
int KeyLineKeyAt(int col);

void DrawMainScreen(App& app);
// Writes the 45 characters of every setting at its row, in EditColor.
void DrawSettingValues(App& app);

}  // namespace kaven
