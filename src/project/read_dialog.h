// F3: picking a data file and reading it.
#pragma once

#include "app/app.h"

namespace kaven {

void ReadDataFileDialog(App& app);

}  // namespace kaven
