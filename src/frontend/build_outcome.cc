#include "frontend/build_outcome.h"

#include "app/main_screen.h"
#include "app/program_end.h"
#include "builder/batch_report.h"
#include "builder/build_project.h"
#include "builder/screen_report.h"
#include "host/processes.h"

namespace kaven {

// Nothing follows a failed unattended build's last line: the program ends,
// by SIGINT when kaven itself was interrupted, so that a calling script
// stops as it would for any program the interrupt ended.
bool BuildAndDecide(App& app, const BuildSteps& steps) {
  if (app.options.batch) {
    BatchReport report(app.console);
    const BuildResult result = steps(report);
    if (result == BuildResult::Interrupted)
      throw ProgramEnd{kBuildFailureExit, host::kInterruptSignal};
    if (!WentWell(result)) throw ProgramEnd{kBuildFailureExit};
    return true;
  }
  ScreenReport report(app);
  const BuildResult result = steps(report);
  if (FailedUnderWay(result)) DrawMainScreen(app);
  return WentWell(result);
}

bool BuildProgram(App& app) {
  return BuildAndDecide(app, [&app](BuildReport& report) { return BuildProject(app, report); });
}

}  // namespace kaven
