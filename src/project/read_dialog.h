// F3: picking a data file and reading it.
#pragma once

#include "shell/app.h"

namespace kaven {

void ReadDataFileDialog(App& app);

}  // namespace kaven
