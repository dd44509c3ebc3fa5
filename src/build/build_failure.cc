// How a build tells of a failure in its two modes.
#include "build/build_state.h"

#include "console/screen.h"
#include "shell/messages.h"
#include "shell/program_end.h"

namespace kaven {

void ReportBuildFailure(App& app, std::string_view text) {
  if (!app.BatchMode) {
    ShowMessage(app, text);
    return;
  }
  WriteLine(app.console, text);
  EndFailedBatch();
}

void EndFailedBatch() { throw ProgramEnd{kBatchFailureExit}; }

}  // namespace kaven
