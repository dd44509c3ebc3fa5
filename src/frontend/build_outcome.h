// A build as the front end runs it: the report of the run's mode, and what
// the build's result calls for.
#pragma once

#include <functional>

#include "app/app.h"
#include "builder/build_report.h"

namespace kaven {

// The exit code of every failed unattended build.
inline constexpr int kBuildFailureExit = 50;

// A build, or a part of one, telling the report it is given.
using BuildSteps = std::function<BuildResult(BuildReport&)>;

// Runs steps with the report of the run's mode and does what their result
// calls for.  Unattended, a failure ends kaven with exit code 50, an
// interrupt kaven received by SIGINT once its text is written.  On
// kaven's screen, after a failure that the build's screens or the status
// line covered the main screen with, it is drawn anew (a message box puts
// back what it covered itself).  True when the build did what was asked,
// which ends kaven's work.
bool BuildAndDecide(App& app, const BuildSteps& steps);
// The same for the whole build: Tab, and the unattended build of the
// command line.
bool BuildProgram(App& app);

}  // namespace kaven
