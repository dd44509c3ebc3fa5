// How a build tells of a failure in its two modes.
#include "builder/build_failure.h"

#include "app/messages.h"
#include "app/program_end.h"
#include "console/screen.h"

namespace kaven {

void ReportBuildFailure(App& app, std::string_view text) {
  if (!app.options.batch) {
    ShowMessage(app, text);
    return;
  }
  WriteLine(app.console, text);
  EndFailedBatch();
}

void EndFailedBatch() { throw ProgramEnd{kBatchFailureExit}; }

}  // namespace kaven
