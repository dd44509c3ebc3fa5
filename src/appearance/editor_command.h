// What Alt+E starts: the editor path's program, found as a Linux user
// expects, and the source of the module whose compile failed.
#pragma once

#include <string>

#include "app/app.h"
#include "programs/program_runner.h"

namespace kaven {

// The editor's command, its program named by its host path, or the message
// that tells why nothing runs.
struct EditorRun {
  programs::Command command;
  std::string refusal;
};

// The editor path as a file of the current directory; else, for the
// built-in "edit.exe", the user's own editor ($VISUAL, $EDITOR, then
// sensible-editor or editor on $PATH); else, for a name without a
// directory, that name on $PATH.  The source of the compile that failed
// last, if any, is its one more argument.
EditorRun ChooseEditor(App& app);

}  // namespace kaven
