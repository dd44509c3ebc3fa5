// The program's two signals, both silent in quiet mode: a short low tone
// for a refused key and a fast rising run when a message opens.
#pragma once

#include "app/app.h"
#include "console/keyboard.h"

namespace kaven {

inline void PlaySignal(App& app, int tune) {
  if (!app.options.quiet) PlayTune(app.console, tune);
}
inline void RefusalTone(App& app) { PlaySignal(app, 2); }
inline void MessageTone(App& app) { PlaySignal(app, 9); }

}  // namespace kaven
