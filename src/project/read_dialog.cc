/*
 * Lets the user pick a data file in a window and reads it into the project. The number of matching
 * files is taken first; it sizes the name list and bounds the pick list. Names stay padded while
 * they are shown and lose their blanks only when the path is built. Esc leaves before anything is
 * read, and the setting values are redrawn only after a read without error.
 */
#include "project/read_dialog.h"

#include <string>
#include <vector>

#include "app/dialog_colors.h"
#include "app/main_screen.h"
#include "app/messages.h"
#include "console/keyboard.h"
#include "console/pick_list.h"
#include "console/screen.h"
#include "console/window.h"
#include "dos/files.h"

namespace kaven {
namespace {

// A DOS name at its longest: eight characters, the dot and three more.
constexpr int kNameWidth = 12;

// The names of the data files in their directory, sorted, each padded to
// twelve characters.
std::vector<std::string> DataFileNames(App& app, int count) {
  std::vector<std::string> names(static_cast<size_t>(count), std::string(kNameWidth, ' '));
  ReadFileNames(app.dos, app.dataDirectory() + "*.lnk", names);
  SortStrings(names, 0, count, false);
  return names;
}

void DrawPickerWindow(App& app) {
  const ColorSet& c = app.colors();
  Console& con = app.console;
  OpenWindow(con, {.top = 3, .left = 12, .bottom = 22, .right = 69}, DialogColors(c));
  PrintAt(con, "       Use the arrow keys to select the data file.      ", 4, 13,
          Attr(c.WindowBoldColor));
  PrintAt(con, "      Press ENTER to read the file, or ESC to exit.     ", 5, 13,
          Attr(c.WindowBoldColor));
  // With its two ends the divider is 58 characters wide, columns 12 to 69, so the ends fall on the
  // window's side frames.
  const std::string divider = "\xC7" + std::string(56, '\xC4') + "\xB6";
  PrintAt(con, divider, 6, 12, Attr(c.WindowFrameColor));
}

// Runs the pick list until Enter or Esc; every other key resumes it with
// the same highlight and the same page.
Picked PickName(App& app, const std::vector<std::string>& names, int count) {
  const ColorSet& c = app.colors();
  // Four columns of 12 with gaps of 2 take 54 characters, columns 14 to 67, and 15 rows from row 7
  // end at row 21, just inside the frame.
  Picked picked = PickList(app.console, names, {.first = 0, .count = count, .firstSel = 1},
                           {.itemLen = kNameWidth,
                            .normAttr = Attr(c.WindowBodyColor),
                            .hiAttr = Attr(c.BounceBarColor),
                            .rows = 15,
                            .cols = 4,
                            .gap = 2,
                            .topRow = 7,
                            .leftCol = 14});
  while (picked.key != key::kEnter && picked.key != key::kEsc) picked = ResumePickList(app.console);
  return picked;
}

std::string TrailingBlanksRemoved(const std::string& name) {
  const auto last = name.find_last_not_of(' ');
  return last == std::string::npos ? std::string() : name.substr(0, last + 1);
}

}  // namespace

void ReadDataFileDialog(App& app) {
  // Lives until the function returns, so it spans the count, the names and the read.
  OwnFileAccess own(app.dos);
  const int count = FileCount(app.dos, app.dataDirectory() + "*.lnk");
  if (count == 0) {
    ShowMessage(app, "No data files found");
    return;
  }
  const std::vector<std::string> names = DataFileNames(app, count);
  DrawPickerWindow(app);
  const Picked picked = PickName(app, names, count);
  CloseWindow(app.console);
  if (picked.key == key::kEsc) return;

  // Selections count from 1, so selection 1 is names[0]. The padding has to go, or it would become
  // part of the path.
  const std::string path =
      app.dataDirectory() + TrailingBlanksRemoved(names[static_cast<size_t>(picked.selection - 1)]);
  ReadDataFile(app.dos, app.project, path, ReadMode::AnySize);
  if (ErrorOccurred(app.dos)) {
    ShowMessage(app, ErrorMessage(LastError(app.dos)));
    return;
  }
  DrawSettingValues(app);
}

}  // namespace kaven
