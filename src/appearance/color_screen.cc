/*
 * Lets the user pick colours from a menu and preview them before they take effect. ColorScreen
 * copies the live record, then loops: it paints the bar, NextKey turns a key or click into a menu
 * key, and MenuKey acts on it until the menu is left. A choice in the grid changes only the copy,
 * which the previews show, while the menu itself keeps the live colours. On leaving, the row
 * chosen decides whether the copy is written to disk, becomes live or is dropped.
 */
#include "appearance/color_screen.h"

#include <array>
#include <string_view>

#include "app/messages.h"
#include "appearance/config_file.h"
#include "console/color_grid.h"
#include "console/keyboard.h"
#include "console/screen.h"

namespace kaven {
namespace {

using ColorField = std::uint16_t ColorSet::*;

// The screen row doubles as the item's identity: the bar, the chosen item and clicks are all
// matched by it.
struct MenuItem {
  int row;
  std::string_view text;
  ColorField color;  // null for the three ways out
};

constexpr int kFirstRow = 4;
constexpr int kLastRow = 17;
constexpr int kWriteRow = 15;
constexpr int kExitNewRow = 16;
constexpr int kExitOldRow = 17;
constexpr int kItemCol = 3, kItemLastCol = 24;
constexpr int kDefaultsRow = 25, kDefaultsCol = 4;
constexpr std::string_view kDefaults = "F2  Default Colors";

constexpr std::array<MenuItem, 12> kMenu = {{
    {4, " Main Screen Header   ", &ColorSet::HeaderColor},
    {5, " Main Screen Body     ", &ColorSet::BodyColor},
    {6, " Main Screen Footer   ", &ColorSet::FooterColor},
    {7, " Normal Edit Text     ", &ColorSet::EditColor},
    {8, " Bold Edit Text       ", &ColorSet::BoldEditColor},
    {10, " Window Frame         ", &ColorSet::WindowFrameColor},
    {11, " Window Body + Text   ", &ColorSet::WindowBodyColor},
    {12, " Window Bold Text     ", &ColorSet::WindowBoldColor},
    {13, " Bounce Bar           ", &ColorSet::BounceBarColor},
    {kWriteRow, " Write colors to disk ", nullptr},
    {kExitNewRow, " Exit with new colors ", nullptr},
    {kExitOldRow, " Exit with old colors ", nullptr},
}};

constexpr std::array<std::string_view, 6> kInstructions = {
    "Use the Up/Down arrow keys to highlight the", "item you wish to change, then press ENTER.",
    "Writing your colors to disk sets the new",    "default colors. Exiting with new colors ",
    "will set colors for this session only. To",   "ignore changes select Exit with old colors.",
};
// Paired by index with kInstructions; row 18 stays blank between the two groups.
constexpr std::array<int, 6> kInstructionRows = {16, 17, 19, 20, 21, 22};

const MenuItem* ItemAt(int row) {
  for (const MenuItem& item : kMenu)
    if (item.row == row) return &item;
  return nullptr;
}

bool IsDivider(int row) { return row == 9 || row == 14; }

// Steps at least once, wraps from 17 to 4 and passes over the dividers, so 8 leads to 10. The bar
// can thus rest only on a row that has an item.
int NextRow(int row) {
  do row = row == kLastRow ? kFirstRow : row + 1;
  while (IsDivider(row));
  return row;
}

int PreviousRow(int row) {
  do row = row == kFirstRow ? kLastRow : row - 1;
  while (IsDivider(row));
  return row;
}

// The screen works on a copy of the live record; the previews show it.
struct ColorScreenState {
  // A whole record rather than just the colours, so that writing or adopting it keeps the editor's
  // path and the reserved word.
  ConfigRecord working;
  int row = kFirstRow;
  int chosen = 0;  // the row of the item chosen; 0 while none is
};

void DrawWindowPreview(Console& con, const ColorSet& w) {
  DrawFrame(con, 3, 56, 11, 75, 2, Attr(w.WindowFrameColor));
  ClearBox(con, 4, 57, 10, 74, Attr(w.WindowBodyColor));
  PrintAt(con, "Sample window text", 5, 57, Attr(w.WindowBodyColor));
  PrintAt(con, "Sample bold text", 7, 58, Attr(w.WindowBoldColor));
  PrintAt(con, "    Sample bar    ", 9, 57, Attr(w.BounceBarColor));
}

void DrawMainPreview(Console& con, const ColorSet& w) {
  ClearBox(con, 3, 31, 11, 50, Attr(w.BodyColor));
  PrintAt(con, "    Header Text     ", 3, 31, Attr(w.HeaderColor));
  PrintAt(con, "  Sample body text  ", 5, 31, Attr(w.BodyColor));
  PrintAt(con, "Sample edit text", 7, 33, Attr(w.EditColor));
  PrintAt(con, "Sample edit bold", 9, 33, Attr(w.BoldEditColor));
  PrintAt(con, "    Footer Text     ", 11, 31, Attr(w.FooterColor));
  // The instructions are redrawn with the preview because ChooseColor clears the area they share
  // with the grid.
  for (size_t i = 0; i < kInstructions.size(); ++i)
    PrintAt(con, kInstructions[i], kInstructionRows[i], 32, 0x07);
}

void DrawPreviews(Console& con, const ColorSet& w) {
  DrawWindowPreview(con, w);
  DrawMainPreview(con, w);
}

void DrawColorScreen(App& app, const ColorScreenState& s) {
  Console& con = app.console;
  const ColorSet& live = app.colors();
  ClearScreen(con);
  PrintAt(con, "COLOR SELECTION", 1, 33, 0x09);
  DrawFrame(con, 3, 2, 18, 25, 2, Attr(live.WindowFrameColor));
  for (const MenuItem& item : kMenu)
    PrintAt(con, item.text, item.row, kItemCol, Attr(live.WindowBoldColor));
  const std::string divider = "\xC7" + std::string(22, '\xC4') + "\xB6";
  PrintAt(con, divider, 9, 2, Attr(live.WindowFrameColor));
  PrintAt(con, divider, 14, 2, Attr(live.WindowFrameColor));
  DrawPreviews(con, s.working.colors);
  PrintAt(con, kDefaults, kDefaultsRow, kDefaultsCol, 0x07);
}

// The grid for one colour item; a choice goes into the working copy only.
void ChooseColor(App& app, ColorScreenState& s, ColorField field) {
  Console& con = app.console;
  ClearBox(con, 3, 31, 22, 75, 0x07);
  PrintAt(con, "Use the arrow keys to select colors,", 22, 36, 0x07);
  PrintAt(con, "ENTER to select, or ESC to ignore.", 23, 37, 0x07);
  MoveCursor(con, 3, 36);
  // Bit 7 is dropped before and after the grid, which keeps a stored choice within 0 to 127: 0x9F
  // enters as 0x1F.
  int color = s.working.colors.*field & 0x7F;
  int result = 0;
  ColorGrid(con, color, Attr(app.colors().WindowFrameColor), result);
  // Any result but 0 leaves the field as it was.
  if (result == 0) s.working.colors.*field = static_cast<std::uint16_t>(color & 0x7F);
  // Reaches one row further down than the first clearing, because the second line of help was
  // printed on row 23.
  ClearBox(con, 3, 31, 23, 75, 0x07);
  DrawPreviews(con, s.working.colors);
}

// One key of the menu; true when the menu is left.
bool MenuKey(App& app, ColorScreenState& s, int k) {
  Console& con = app.console;
  switch (k) {
    case key::kDown:
    case key::kUp:
      // The old row loses the bar here; the loop in ColorScreen paints it on the new one.
      PaintBox(con, s.row, kItemCol, s.row, kItemLastCol, Attr(app.colors().WindowBoldColor));
      s.row = k == key::kDown ? NextRow(s.row) : PreviousRow(s.row);
      return false;
    case key::kF2:
      // This replaces the live record itself, from kaven.cfg or with the built-in colours and
      // editor when that cannot be read. The copy is taken afterwards, so the assignment at the
      // end of ColorScreen changes nothing.
      LoadConfig(app);
      s.working = app.config;
      return true;
    case key::kEsc:
      s.chosen = kExitOldRow;
      s.working = app.config;
      return true;
    case key::kEnter: {
      s.chosen = s.row;
      // Never null here: NextRow, PreviousRow and ClickedKey put s.row only on rows that have an
      // item.
      const MenuItem* item = ItemAt(s.row);
      if (item->color == nullptr) return true;
      ChooseColor(app, s, item->color);
      return false;
    }
    default: return false;
  }
}

// The key a click stands for: Enter on the item clicked, which the bar
// moves to first, or F2 on its name below the menu; 0 for a click that does
// nothing.
int ClickedKey(App& app, ColorScreenState& s, const Click& click) {
  if (!click.isPress()) return 0;
  if (click.row == kDefaultsRow) {
    const int last = kDefaultsCol + static_cast<int>(kDefaults.size()) - 1;
    return click.col >= kDefaultsCol && click.col <= last ? key::kF2 : 0;
  }
  if (ItemAt(click.row) == nullptr || click.col < kItemCol || click.col > kItemLastCol) return 0;
  PaintBox(app.console, s.row, kItemCol, s.row, kItemLastCol, Attr(app.colors().WindowBoldColor));
  // Enter in MenuKey acts on s.row, so the row has to move before the key is returned.
  s.row = click.row;
  return key::kEnter;
}

// The next key of the menu, or the key a click stands for.
int NextKey(App& app, ColorScreenState& s) {
  for (;;) {
    const KeyOrClick in = WaitForKeyOrClick(app.console);
    const int k = in.isClick() ? ClickedKey(app, s, in.click) : in.key;
    if (k != 0) return k;
  }
}

}  // namespace

void ColorScreen(App& app) {
  ColorScreenState s;
  s.working = app.config;
  DrawColorScreen(app, s);
  do PaintBox(app.console, s.row, kItemCol, s.row, kItemLastCol, Attr(app.colors().BounceBarColor));
  while (!MenuKey(app, s, NextKey(app, s)));

  // After a write the copy becomes live as well, even when the write failed, since WriteConfig
  // reports the error and returns.
  if (s.chosen == kWriteRow) WriteConfig(app, s.working);
  if (s.chosen != kExitOldRow) app.config = s.working;
}

}  // namespace kaven
