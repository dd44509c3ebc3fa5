// The help viewer and kaven's help file.
#pragma once

#include <string>

#include "app/app.h"

namespace kaven {

void LoadHelpFile(App& app, const std::string& fileName);
// What the help viewer leaves on the screen as it ends: what its menu
// covered, put back; or a help page, over the whole screen.
enum class HelpLeaves { ScreenUnderMenu, HelpPage };
// The menu of the help topics, and the topics chosen from it.
[[nodiscard]] HelpLeaves HelpViewer(App& app);
// topic: 1 About, 2 Compiler Options, 3 Link Options; gives Tab or Esc.
int ShowHelpTopic(App& app, int topic);

}  // namespace kaven
