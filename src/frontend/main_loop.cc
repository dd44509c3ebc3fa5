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

// The loop's own state: the field being edited, how its next edit begins,
// the key that ended the last one, and whether kaven's work is done.
struct LoopState {
  int field = CompilerPath;
  EditStart start = EditStart::New;
  int key = 0;
  bool done = false;
};

// Continues the edit where it stopped: the cursor and the insert state stay.
void Resume(LoopState& s) { s.start = EditStart::Resume; }

void Refuse(App& app, LoopState& s) {
  RefusalTone(app);
  Resume(s);
}

// Acts on the key that ended an edit.  Unless it resumes, the next edit
// starts anew on the first character of the field.
void ActOnKey(App& app, LoopState& s) {
  s.start = EditStart::New;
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

// While the main screen shows, what the next Tab runs first gets ready.
void ReadyTheCompiler(App& app) {
  PrepareFor(app, DirectoryPrefix(app.project[CompilerPath].view()) + "BC.EXE");
}

void EditCurrentField(App& app, LoopState& s) {
  std::string text = app.project[s.field].str();
  s.key = EditField(app.console, text, s.start,
                    {.exitAttr = Attr(app.colors().EditColor),
                     .editAttr = Attr(app.colors().BoldEditColor),
                     .row = SettingRow(s.field),
                     .col = kValueColumn})
              .key;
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
    ActOnKey(app, s);
  } while (!s.done);
}

}  // namespace kaven
