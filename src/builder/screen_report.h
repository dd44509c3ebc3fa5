// A build told on kaven's screen.
#pragma once

#include "app/app.h"
#include "builder/build_screens.h"

namespace kaven {

// A failed check shows in a message box, a failed tool on the status line
// under its output, each waiting for a key; a wait for another build's
// response file is told on the status line.  After a build that failed
// under way kaven's own screen comes back, the tools' output left in the
// terminal's scrollback; after one that went well their screens stay.
class ScreenReport : public BuildScreens {
 public:
  explicit ScreenReport(App& app) : BuildScreens(app.console), app_(app) {}

  void waitingForResponseFile() override;
  void failed(const BuildFailure& failure) override;
  void ended(BuildResult result) override;

 private:
  App& app_;
};

}  // namespace kaven
