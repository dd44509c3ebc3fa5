// The link phase: the response file, LINK.EXE, and what its status means.
#pragma once

#include <string>

#include "app/app.h"
#include "builder/build_report.h"
#include "builder/build_state.h"
#include "programs/program_runner.h"

namespace kaven {

// The response file "linktemp" in the current directory, from its writing
// on: made anew under an advisory lock that keeps every other build in this
// directory away from it, and deleted with its lock when the guard goes,
// however the build ends (a failed compile, a stopped run, a signal).  Its
// lock is the directory's: a build that compiles holds it while it decides
// what to compile and while its compilers run.  A guard is written or held
// once.
class ResponseFileGuard {
 public:
  explicit ResponseFileGuard(Dos& dos) : dos_(dos) {}
  ~ResponseFileGuard() { remove(); }
  ResponseFileGuard(const ResponseFileGuard&) = delete;
  ResponseFileGuard& operator=(const ResponseFileGuard&) = delete;

  // Writes the file, once no other build holds it (the wait is told to
  // report); the error that spoiled it, or 0.  A file that could not be
  // written stays on disk for the user to look at: the guard keeps its lock
  // and lets the file go.
  [[nodiscard]] int write(App& app, const BuildState& build, BuildReport& report);
  // Takes the lock for a build that links nothing: the file made empty, once
  // no other build holds it, and deleted when the guard goes.  Where it
  // cannot be made at all, nothing is held, and the build goes on.
  void hold(App& app, BuildReport& report);
  // Deletes the file now (or leaves one that could not be written) and
  // releases its lock; a failure to delete is of no consequence.
  void remove();
  // Whether another build held the file, and this one waited for it.
  bool waited() const { return waited_; }

 private:
  int create(App& app, BuildReport& report);

  Dos& dos_;
  int lock_ = -1;
  bool keepFile_ = false;
  bool waited_ = false;
};
// LINK.EXE behind the linker's directory, given "@linktemp", after every
// compile; a DOS linker starts only once DOS can reach every path of the
// response file.
programs::Command LinkCommand(const ProjectData& project, const BuildState& build);
// What the linker's status makes of the build: a linker that failed, or a
// link during which kaven was interrupted, is told to report.
BuildResult EndLink(BuildReport& report, int status, bool interrupted);

// The whole link phase on its own: writes "linktemp" in the current
// directory, runs the linker on it and deletes it again.
BuildResult LinkProgram(App& app, const BuildState& build, BuildReport& report);

}  // namespace kaven
