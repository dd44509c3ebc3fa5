// Ctrl+E sets the text editor's path; Alt+E runs the editor.
#include <algorithm>
#include <string>

#include "appearance/editor_keys.h"

#include "app/dialog_colors.h"
#include "app/main_screen.h"
#include "app/messages.h"
#include "app/run_program.h"
#include "appearance/config_file.h"
#include "appearance/editor_command.h"
#include "console/field_editor.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "console/window.h"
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

// The editor gets the whole terminal; the main screen is drawn again when
// it ends, however it ended.
void RunEditor(App& app) {
  const EditorRun editor = ChooseEditor(app);
  if (!editor.refusal.empty()) {
    ShowMessage(app, editor.refusal);
    return;
  }
  ClearScreen(app.console);
  static_cast<void>(RunHostCommand(app, editor.command));
  DrawMainScreen(app);
}

}  // namespace kaven
