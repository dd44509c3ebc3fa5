// The colour selection screen.
#pragma once

#include "app/app.h"

namespace kaven {

void ColorScreen(App& app);

}  // namespace kaven
