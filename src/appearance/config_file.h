// The configuration file "kaven.cfg": the colours and the editor's path.
#pragma once

#include "app/app.h"
#include "records/config_record.h"

namespace kaven {

void LoadConfig(App& app);
void WriteConfig(App& app, const ConfigRecord& record);

}  // namespace kaven
