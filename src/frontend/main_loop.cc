#include "frontend/main_loop.h"

#include "app/main_screen.h"
#include "app/run_program.h"
#include "app/tones.h"
#include "appearance/color_screen.h"
#include "appearance/config_file.h"
#include "appearance/editor_keys.h"
#include "appearance/help_viewer.h"
#include "console/field_editor.h"
#include "console/keyboard.h"
#include "dos/dos_path.h"
#include "frontend/build_outcome.h"
#include "project/read_dialog.h"
#include "project/save_data.h"

namespace kaven {
namespace {

// The loop's own state: the field being edited, how its next edit begins
// (and on which column, 0 for the first), the key or click that ended the
// last one, and whether kaven's work is done.
struct LoopState {
  int field = CompilerPath;
  EditStart start = EditStart::New;
  int col = 0;
  int key = 0;
  Click click;
  bool done = false;
};

// Continues the edit where it stopped: the cursor and the insert state stay.
void Resume(LoopState& s) {
  s.start = EditStart::Resume;
  s.col = 0;
}

void Refuse(App& app, LoopState& s) {
  RefusalTone(app);
  Resume(s);
}

// Acts on the key that ended an edit.  Unless it resumes, the next edit
// starts anew on the first character of the field.
void ActOnKey(App& app, LoopState& s) {
  s.start = EditStart::New;
  s.col = 0;
  switch (s.key) {
    case key::kEnter:
    case key::kDown:
    case key::kRight: s.field = s.field % kSettingCount + 1; return;
    case key::kUp:
    case key::kLeft: s.field = s.field == 1 ? kSettingCount : s.field - 1; return;
    case key::kEsc: s.done = true; return;
    case key::kTab: s.done = BuildProgram(app); return;
    case key::kF1:
      if (HelpViewer(app) == HelpLeaves::HelpPage) DrawMainScreen(app);
      Resume(s);
      return;
    case key::kF2:
      SaveDataFile(app);
      Resume(s);
      return;
    case key::kF3:
      ReadDataFileDialog(app);
      s.field = SourceFile;
      return;
    case key::kF4:
      ColorScreen(app);
      DrawMainScreen(app);
      return;
    case key::kCtrlE: EditEditorPath(app); return;
    case key::kAltE: RunEditor(app); return;
    default: Refuse(app, s); return;
  }
}

// A click on a setting edits it from the cell clicked, or from its first
// cell for a click on its label, as if the keys had moved there (a click in
// the value being edited stays with the field editor).  A click on a name
// of the key line acts as its key.  Any other click, the second press of a
// double click and the wheel do nothing, and sound nothing.
void ActOnClick(App& app, LoopState& s) {
  const Click& click = s.click;
  Resume(s);
  if (!click.isPress() || click.twice) return;
  if (click.row == kKeyLineRow) {
    s.key = KeyLineKeyAt(click.col);
    if (s.key != 0) ActOnKey(app, s);
    return;
  }
  const int field = SettingOnRow(click.row);
  if (field == 0 || !(InLabel(click.col) || InValue(click.col))) return;
  s.col = InValue(click.col) ? click.col : kValueColumn;
  s.start = field == s.field ? EditStart::ResumeAtColumn : EditStart::New;
  s.field = field;
}

// While the main screen shows, what the next Tab runs first gets ready.
void ReadyTheCompiler(App& app) {
  PrepareFor(app, DirectoryPrefix(app.project[CompilerPath].view()) + "BC.EXE");
}

void EditCurrentField(App& app, LoopState& s) {
  std::string text = app.project[s.field].str();
  const bool atColumn = s.start == EditStart::ResumeAtColumn;
  const FieldEnd end = EditField(app.console, text, s.start,
                                 {.exitAttr = Attr(app.colors().EditColor),
                                  .editAttr = Attr(app.colors().BoldEditColor),
                                  .row = SettingRow(s.field),
                                  .col = atColumn ? s.col : kValueColumn,
                                  .startCol = atColumn ? 0 : s.col,
                                  .clickEnds = true});
  s.key = end.key;
  s.click = end.click;
  app.project[s.field].assign(text);
}

}  // namespace

void MainLoop(App& app) {
  LoopState s;
  s.field = app.DataLoaded ? SourceFile : CompilerPath;
  do {
    ReadyTheCompiler(app);
    ShowCursor(app.console);
    EditCurrentField(app, s);
    HideCursor(app.console);
    if (s.key == key::kMouse) ActOnClick(app, s);
    else ActOnKey(app, s);
  } while (!s.done);
}

}  // namespace kaven
