// The key loop of the main screen: one setting edited at a time, and the
// keys that end an edit reaching their operations.
#pragma once

#include "app/app.h"

namespace kaven {

void MainLoop(App& app);

}  // namespace kaven
