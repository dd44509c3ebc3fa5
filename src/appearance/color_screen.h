// The colour selection screen.
#pragma once

#include "shell/app.h"

namespace kaven {

void ColorScreen(App& app);

}  // namespace kaven
