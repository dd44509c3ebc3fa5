#include "frontend/build_outcome.h"

#include "app/main_screen.h"
#include "app/program_end.h"
#include "builder/batch_report.h"
#include "builder/build_project.h"
#include "builder/screen_report.h"
#include "host/processes.h"

namespace kaven {
namespace {

// The build told on kaven's screen; each build that runs its tools leaves
// in App the source of the module whose compile failed, or none, for the
// editor that Alt+E starts.
class InteractiveReport : public ScreenReport {
 public:
  explicit InteractiveReport(App& app) : ScreenReport(app), app_(app) {}

  void toolsStarting() override {
    app_.failedSource.clear();
    ScreenReport::toolsStarting();
  }
  void failed(const BuildFailure& failure) override {
    if (!failure.source.empty()) app_.failedSource = failure.source;
    ScreenReport::failed(failure);
  }

 private:
  App& app_;
};

}  // namespace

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
  InteractiveReport report(app);
  const BuildResult result = steps(report);
  if (FailedUnderWay(result)) DrawMainScreen(app);
  return WentWell(result);
}

bool BuildProgram(App& app) {
  return BuildAndDecide(app, [&app](BuildReport& report) { return BuildProject(app, report); });
}

}  // namespace kaven
