// The configuration file "kaven.cfg": the colours and the editor's path.
#pragma once

#include "records/config_record.h"
#include "app/app.h"

namespace kaven {

void LoadConfig(App& app);
void WriteConfig(App& app, const ConfigRecord& record);

}  // namespace kaven
