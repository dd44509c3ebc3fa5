// The configuration file "kaven.cfg" and the text editor keys.
#pragma once

#include "appearance/config_record.h"
#include "shell/app.h"

namespace kaven {

void LoadConfig(App& app);
void WriteConfig(App& app, const ConfigRecord& record);
void EditEditorPath(App& app);
void RunEditor(App& app);

}  // namespace kaven
