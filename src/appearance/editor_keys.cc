// Ctrl+E sets the text editor's path; Alt+E runs the editor.
#include <algorithm>
#include <string>

#include "appearance/editor_keys.h"

#include "app/dialog_colors.h"
#include "app/main_screen.h"
#include "app/messages.h"
#include "app/run_program.h"
#include "appearance/config_file.h"
#include "console/field_editor.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "console/window.h"
#include "dos/files.h"
#include "dos/text_utils.h"

namespace kaven {
namespace {

constexpr Region kPrompt = {.top = 8, .left = 20, .bottom = 15, .right = 60};
constexpr int kPathRow = 13, kPathCol = 23;

// The stored path as the prompt offers it: lower case, NULs as blanks.
std::string OfferedPath(const ConfigRecord& config) {
  std::string text = LowerCase(config.EditorPath.view());
  std::replace(text.begin(), text.end(), '\0', ' ');
  return text;
}

// Edits the path until Enter or Esc; gives the key that ended it.
int EditPath(App& app, std::string& text) {
  const ColorSet& c = app.colors();
  EditStart start = EditStart::New;
  for (;;) {
    const int pressed = EditField(app.console, text, start,
                                  {.exitAttr = Attr(c.EditColor),
                                   .editAttr = Attr(c.BoldEditColor),
                                   .row = kPathRow,
                                   .col = kPathCol})
                            .key;
    if (pressed == key::kEnter || pressed == key::kEsc) return pressed;
    start = EditStart::Resume;
  }
}

}  // namespace

void EditEditorPath(App& app) {
  const ColorSet& c = app.colors();
  Console& con = app.console;
  std::string text = OfferedPath(app.config);
  OpenWindow(con, kPrompt, DialogColors(c));
  PrintAt(con, "Please enter the path and name of the", 10, 22, Attr(c.WindowBoldColor));
  PrintAt(con, " text editor to use, or ESC to exit. ", 11, 22, Attr(c.WindowBoldColor));
  const int exitKey = EditPath(app, text);
  CloseWindow(con);
  if (exitKey == key::kEnter) app.config.EditorPath.assign(text);
}

// The editor runs on its own, with no file named, and gets the whole
// terminal; the main screen is drawn again when it ends.  The name looked
// for is the name run: the path without its surrounding blanks and NULs.
void RunEditor(App& app) {
  const std::string_view stored = app.config.EditorPath.view();
  if (IsBlank(stored)) {
    ShowMessage(app, "Text editor not defined");
    return;
  }
  const std::string path = Trim(stored);
  if (!FileExists(app.dos, path)) {
    ShowMessage(app, "Could not locate " + path);
    return;
  }
  ClearScreen(app.console);
  // However the editor ended, the main screen comes back as it was.
  static_cast<void>(RunProgram(app, path));
  DrawMainScreen(app);
}

}  // namespace kaven
