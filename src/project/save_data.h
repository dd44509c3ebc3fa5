// F2: saving the settings to a data file.
#pragma once

#include <string>

#include "app/app.h"

namespace kaven {

std::string DataFileName(const ProjectData& project);
void SaveDataFile(App& app);

}  // namespace kaven
