#include "builder/build_run.h"

#include <string>
#include <vector>

#include "app/run_program.h"
#include "builder/compile_phase.h"
#include "builder/link_phase.h"
#include "builder/module_outputs.h"
#include "console/keyboard.h"
#include "console/screen.h"

namespace kaven {
namespace {

constexpr int kNotRun = -2;  // no status: the command never started

// The build's run of its tools as it goes: the screen of each module in list order as
// its turn comes (ModuleOutputs), of the link as it starts, the archive bit
// of each module that compiled, and every status.
class ToolRun : public programs::RunObserver {
 public:
  ToolRun(App& app, const BuildState& build, std::vector<PendingModule> pending, bool withLink,
          int& finish)
      : app_(app), pending_(std::move(pending)), finish_(finish), outputs_(app.console, pending_) {
    for (const PendingModule& module : pending_)
      calls_.push_back(CompileCommand(app, build, module.entry));
    if (withLink) calls_.push_back(LinkCommand(app.project, build));
    statuses_.assign(calls_.size(), kNotRun);
  }

  const std::vector<programs::Command>& calls() const { return calls_; }
  bool isLink(std::size_t i) const { return i >= pending_.size(); }

  // One compile at a time, a native compiler writes on the terminal itself.
  programs::RunOptions options() const {
    return {.jobs = app_.Jobs, .keepOutputApart = app_.Jobs > 1};
  }

  void starting(std::size_t i) override {
    if (!isLink(i)) {
      outputs_.started(i);
      return;
    }
    ClearBuildScreen(app_.console);
    finish_ = -1;
  }
  void output(std::size_t i, std::string_view text) override {
    if (isLink(i)) ShowChildOutput(app_.console, text);
    else outputs_.add(i, text);
  }
  bool ended(std::size_t i, int status) override {
    statuses_[i] = status;
    if (!isLink(i)) outputs_.ended(i, status != 0);
    if (status != 0) return false;
    // Only the archive bit changes, and only while the source is as it was.
    if (!isLink(i)) ClearArchiveBit(app_.dos, pending_[i].entry, pending_[i].stamp);
    return true;
  }

  // Tells of the first module in list order that failed; false when one did.
  bool compilesWentWell() {
    for (std::size_t i = 0; i < pending_.size(); ++i) {
      if (statuses_[i] == 0) continue;
      if (statuses_[i] != kNotRun) ReportCompileFailure(app_, pending_[i].entry, statuses_[i]);
      return false;
    }
    return true;
  }

  int linkStatus() const { return statuses_.back(); }

 private:
  App& app_;
  std::vector<PendingModule> pending_;
  int& finish_;
  std::vector<programs::Command> calls_;
  std::vector<int> statuses_;
  ModuleOutputs outputs_;
};

}  // namespace

void RunBuild(App& app, const BuildState& build, int& finish) {
  ShowCursor(app.console);
  std::vector<PendingModule> pending = ModulesToCompile(app.dos, build);
  ResponseFileGuard responseFile(app.dos);
  const bool linkJoins = !app.CompileOnly && responseFile.write(app, build) == 0;
  ToolRun tools(app, build, std::move(pending), linkJoins, finish);
  RunPrograms(app, tools.calls(), tools.options(), tools);
  responseFile.remove();
  if (!tools.compilesWentWell()) return;
  if (app.CompileOnly) finish = 1;
  else if (linkJoins) EndLink(app, tools.linkStatus(), finish);
  else LinkProgram(app, build, finish);
}

}  // namespace kaven
