/*
 * Draws the form of the thirteen settings and turns screen positions back into settings and keys.
 * SettingRow alone fixes the rows: drawing uses it and SettingOnRow searches through it, so the
 * two agree. The key line works likewise, its text being both printed and searched for the names.
 * DrawMainScreen paints the whole page, while DrawSettingValues rewrites just the values on a page
 * already drawn.
 */
#include "app/main_screen.h"

#include <array>

#include "console/screen.h"
#include "host/key_codes.h"

namespace kaven {
namespace {

constexpr std::array<std::string_view, kSettingCount> kLabels = {
    "Path to BC.EXE.............", "Path to LINK.EXE...........", "Path to source files.......",
    "Path to library files......", "Path to stub files.........", "Compiler option switches...",
    "Link option switches.......", "     Additional switches...", "Libraries to link with.....",
    "Stub files to add..........", "     Additional stubs......", "Source file to compile.....",
    "Run-time file name [.EXE]..",
};

// Each label is exactly this long, dots included, so InLabel covers columns 4 to 30; column 31
// belongs to neither label nor value.
constexpr int kLabelWidth = 27;

// The names of the key line and their keys.
struct KeyName {
  std::string_view name;
  int key;
};
constexpr std::array<KeyName, 5> kKeyNames = {{
    {"F1 Help", key::kF1},
    {"F2 Save Data", key::kF2},
    {"F3 Read Data", key::kF3},
    {"F4 Set Colors", key::kF4},
    {"Esc Exit", key::kEsc},
}};

constexpr std::string_view kTitle = "Morvath Version 1.22";
constexpr std::string_view kKeyLine =
    "     F1 Help    F2 Save Data    F3 Read Data    F4 Set Colors    Esc Exit";
constexpr int kKeyLineColumn = 2;
constexpr std::string_view kInstructions1 =
    "  Place the relevant path and file information into the areas provided  ";
constexpr std::string_view kInstructions2 =
    "  below. When done, press the TAB key to compile and link your program. ";

}  // namespace

// k must be 1 to 13: nothing checks it here, and 0 would index far outside the array.
std::string_view Label(int k) { return kLabels[static_cast<size_t>(k - 1)]; }

// Rows 12 and 19 stay empty between the three groups of settings.
int SettingRow(int k) { return k + 6 + (k >= 6 ? 1 : 0) + (k >= 12 ? 1 : 0); }

// Reverses SettingRow by trying each setting: row 13 gives 6, while rows 12 and 19 match none and
// give 0.
int SettingOnRow(int row) {
  for (int k = 1; k <= kSettingCount; ++k)
    if (SettingRow(k) == row) return k;
  return 0;
}

bool InLabel(int col) { return col >= kLabelColumn && col < kLabelColumn + kLabelWidth; }

bool InValue(int col) {
  return col >= kValueColumn && col < kValueColumn + static_cast<int>(Setting::size());
}

int KeyLineKeyAt(int col) {
  for (const KeyName& k : kKeyNames) {
    // The name must occur in kKeyLine letter for letter. F2 Save Data is found at offset 16, so it
    // answers columns 18 to 29.
    const int first = kKeyLineColumn + static_cast<int>(kKeyLine.find(k.name));
    if (col >= first && col < first + static_cast<int>(k.name.size())) return k.key;
  }
  return 0;
}

void DrawSettingValues(App& app) {
  for (int k = 1; k <= kSettingCount; ++k)
    PrintAt(app.console, app.project[k].view(), SettingRow(k), kValueColumn,
            Attr(app.colors().EditColor));
}

void DrawMainScreen(App& app) {
  Console& con = app.console;
  const ColorSet& c = app.colors();
  const int body = Attr(c.BodyColor);
  // The fill comes first because it covers all 25 rows; the rest goes on top.
  FillBox(con, 1, 1, 25, 80, body, ' ');
  PaintBox(con, 1, 1, 1, 80, Attr(c.HeaderColor));
  PaintBox(con, 25, 1, 25, 80, Attr(c.FooterColor));
  PrintAt(con, kTitle, 1, 22, Attr(c.HeaderColor));
  PrintAt(con, kKeyLine, kKeyLineRow, kKeyLineColumn, Attr(c.FooterColor));
  DrawFrame(con, 3, 4, 6, 77, 1, body);
  PrintAt(con, kInstructions1, 4, 5, body);
  PrintAt(con, kInstructions2, 5, 5, body);
  for (int k = 1; k <= kSettingCount; ++k) PrintAt(con, Label(k), SettingRow(k), kLabelColumn, body);
  DrawSettingValues(app);
}

}  // namespace kaven
