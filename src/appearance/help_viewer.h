// The help viewer and kaven's help file.
#pragma once

#include <string>

#include "app/app.h"

namespace kaven {

void LoadHelpFile(App& app, const std::string& fileName);
void HelpViewer(App& app, int& redraw);
// topic: 1 About, 2 Compiler Options, 3 Link Options; gives Tab or Esc.
int ShowHelpTopic(App& app, int topic);

}  // namespace kaven
