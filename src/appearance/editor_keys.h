// The text editor keys: Ctrl+E sets the editor's path, Alt+E runs it.
#pragma once

#include "app/app.h"

namespace kaven {

void EditEditorPath(App& app);
void RunEditor(App& app);

}  // namespace kaven
