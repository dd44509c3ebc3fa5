#include "builder/build_run.h"

#include <string>
#include <vector>

#include "app/run_program.h"
#include "builder/compile_phase.h"
#include "builder/link_phase.h"
#include "console/keyboard.h"
#include "console/screen.h"

namespace kaven {
namespace {

constexpr int kNotRun = -2;  // no status: the command never started

// The build's batch as it runs: the screen of each command as it starts,
// the archive bit of each module that compiled, and every status.
class BuildBatch : public host::BatchObserver {
 public:
  BuildBatch(App& app, const BuildState& build, std::vector<std::string> pending, bool withLink,
             int& finish)
      : app_(app), pending_(std::move(pending)), finish_(finish) {
    for (const std::string& entry : pending_) calls_.push_back({CompileCommand(app, build, entry)});
    if (withLink) calls_.push_back({LinkCommand(build), /*afterAll=*/true});
    statuses_.assign(calls_.size(), kNotRun);
  }

  const std::vector<ProgramCall>& calls() const { return calls_; }
  bool isLink(std::size_t i) const { return i >= pending_.size(); }

  void starting(std::size_t i) override {
    if (!isLink(i)) {
      ShowModuleName(app_.console, pending_[i]);
      return;
    }
    ClearBuildScreen(app_.console);
    finish_ = -1;
  }
  void output(std::size_t, std::string_view text) override { WriteText(app_.console, text); }
  bool ended(std::size_t i, int status) override {
    statuses_[i] = status;
    if (status != 0) return false;
    if (!isLink(i)) ClearArchiveBit(app_.dos, pending_[i]);
    return true;
  }

  // Tells of the first module in list order that failed; false when one did.
  bool compilesWentWell() {
    for (std::size_t i = 0; i < pending_.size(); ++i) {
      if (statuses_[i] == 0) continue;
      if (statuses_[i] != kNotRun) ReportCompileFailure(app_, pending_[i], statuses_[i]);
      return false;
    }
    return true;
  }

  int linkStatus() const { return statuses_.back(); }

 private:
  App& app_;
  std::vector<std::string> pending_;
  int& finish_;
  std::vector<ProgramCall> calls_;
  std::vector<int> statuses_;
};

}  // namespace

void RunBuild(App& app, const BuildState& build, int& finish) {
  ShowCursor(app.console);
  std::vector<std::string> pending = ModulesToCompile(app.dos, build);
  ResponseFileGuard responseFile(app.dos);
  const bool linkJoins = !app.CompileOnly && responseFile.write(app, build) == 0;
  BuildBatch batch(app, build, std::move(pending), linkJoins, finish);
  RunPrograms(app, batch.calls(), {}, batch);
  responseFile.remove();
  if (!batch.compilesWentWell()) return;
  if (app.CompileOnly) finish = 1;
  else if (linkJoins) EndLink(app, batch.linkStatus(), finish);
  else LinkProgram(app, build, finish);
}

}  // namespace kaven
