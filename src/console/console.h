// The console: the page of cells, the keyboard's type-ahead buffer, the
// clock, the speaker and standard output, with the state that the screen
// components keep between calls (the window stack, the field editor's
// resumable edit, the pick list's last list, the last press of the mouse).
#pragma once

#include <string>

#include "console/click_state.h"
#include "console/field_editor_state.h"
#include "console/pick_list_state.h"
#include "console/window_state.h"

#include "host/clock.h"
#include "host/display.h"
#include "host/key_source.h"
#include "host/speaker.h"
#include "host/text_output.h"
#include "host/text_page.h"

namespace kaven {

struct Console {
  Console(host::Display& d, host::KeySource& k, host::Clock& c, host::Speaker& s,
          host::TextOutput& o)
      : display(d), keySource(k), clock(c), speaker(s), out(o), shellMode(d.initialMode()) {
    page.reset(shellMode.cols, shellMode.rows);
  }

  host::Display& display;
  host::KeySource& keySource;
  host::Clock& clock;
  host::Speaker& speaker;
  host::TextOutput& out;

  host::TextPage page;
  host::TypeAhead typeAhead;
  host::VideoMode shellMode;
  bool fullScreen = false;
  // Output shows on the shell's screen, not kaven's own (UseShellScreen).
  bool onShellScreen = false;
  // What was written to standard output on the full screen since it was
  // last cleared.
  std::string transcript;

  WindowStack windows;
  FieldEditorState editor;
  PickListState pickList;
  ClickState lastPress;

  // Sends the page's changes to the display.
  void present() { display.present(page); }
};

}  // namespace kaven
