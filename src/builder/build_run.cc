#include "builder/build_run.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/run_program.h"
#include "builder/build_failure.h"
#include "builder/compile_phase.h"
#include "builder/link_phase.h"
#include "builder/module_outputs.h"
#include "dos/text_utils.h"

namespace kaven {
namespace {

constexpr int kNotRun = -2;  // no status: the command never started
constexpr int kNotStarted = programs::child_status::kNotStarted;

// What kind of text each command writes, each program looked at once.
std::vector<host::ChildText> OutputKinds(App& app, const std::vector<programs::Command>& calls) {
  std::map<std::string, host::ChildText> seen;
  std::vector<host::ChildText> kinds;
  for (const programs::Command& call : calls) {
    auto [at, fresh] = seen.try_emplace(call.program, host::ChildText::Native);
    if (fresh && IsDosCommand(app, call)) at->second = host::ChildText::Dos;
    kinds.push_back(at->second);
  }
  return kinds;
}

// The build's tools as they run: each module told in list order as its turn
// comes (ModuleOutputs), the link as it starts, the archive bit of each
// module that compiled, and every status.
class ToolRun : public programs::RunObserver {
 public:
  ToolRun(App& app, const BuildState& build, std::vector<PendingModule> pending, bool withLink,
          BuildReport& report)
      : app_(app), pending_(std::move(pending)), report_(report), outputs_(report, pending_) {
    for (const PendingModule& module : pending_)
      calls_.push_back(CompileCommand(app, build, module.entry));
    if (withLink) calls_.push_back(LinkCommand(app.project, build));
    statuses_.assign(calls_.size(), kNotRun);
    kinds_ = OutputKinds(app, calls_);
  }

  const std::vector<programs::Command>& calls() const { return calls_; }
  bool isLink(std::size_t i) const { return i >= pending_.size(); }

  // One compile at a time, a native compiler writes on the terminal itself.
  // Modules that write the same object compile in turn.
  programs::RunOptions options() const {
    const int jobs = ObjectsShared(pending_) ? 1 : app_.options.jobs;
    return {.jobs = jobs, .keepOutputApart = app_.options.jobs > 1};
  }

  void starting(std::size_t i) override {
    if (isLink(i)) report_.linkStarted();
    else outputs_.started(i);
  }
  void output(std::size_t i, std::string_view text) override {
    if (isLink(i)) report_.output(text, kinds_[i]);
    else outputs_.add(i, text, kinds_[i]);
  }
  // Once kaven was interrupted nothing more starts, and no module counts
  // as compiled: one that ignored the interrupt may have been cut short.
  bool ended(std::size_t i, int status) override {
    statuses_[i] = status;
    if (!isLink(i)) outputs_.ended(i, status != 0);
    if (status != 0 || interrupted_) return false;
    // Only the archive bit changes, and only while the source is as it was.
    if (!isLink(i)) ClearArchiveBit(app_.dos, pending_[i].entry, pending_[i].stamp);
    return true;
  }
  void interrupted() override { interrupted_ = true; }

  // Tells why the compiles did not all go well: kaven was interrupted, or
  // the first module in list order whose compiler failed, or else the first
  // that never ran (a module not run is never taken for compiled); the
  // result it ends the build with, or nothing when every module compiled.
  std::optional<BuildResult> compileFailure() {
    const auto first = [this](auto matches) -> std::optional<std::size_t> {
      for (std::size_t i = 0; i < pending_.size(); ++i)
        if (matches(statuses_[i])) return i;
      return std::nullopt;
    };
    const auto failed = first([](int status) { return status != 0 && status != kNotRun; });
    const auto notRun = first([](int status) { return status == kNotRun; });
    if (interrupted_) {
      const auto stopped = first([](int status) { return status != 0; });
      return Abort(report_, stopped ? UpperCase(pending_[*stopped].entry) : "");
    }
    if (failed)
      return Fail(report_, CompileFailure(app_.dos, pending_[*failed].entry, statuses_[*failed]));
    if (notRun)
      return Fail(report_, CompileFailure(app_.dos, pending_[*notRun].entry, kNotStarted));
    return std::nullopt;
  }

  int linkStatus() const { return statuses_.back(); }

 private:
  App& app_;
  std::vector<PendingModule> pending_;
  BuildReport& report_;
  std::vector<programs::Command> calls_;
  std::vector<int> statuses_;
  std::vector<host::ChildText> kinds_;
  ModuleOutputs outputs_;
  bool interrupted_ = false;
};

}  // namespace

// What compiles is decided once the directory is this build's: another
// build there may have compiled, or a source been saved, while this one
// waited for it, and the sources are then looked at again.
BuildResult RunBuild(App& app, const BuildState& build, BuildReport& report) {
  report.toolsStarting();
  ResponseFileGuard responseFile(app.dos);
  if (app.options.compileOnly) responseFile.hold(app, report);
  const bool linkJoins = !app.options.compileOnly && responseFile.write(app, build, report) == 0;
  ToolRun run(app, build, ModulesToCompile(app.dos, build, responseFile.waited()), linkJoins,
              report);
  RunPrograms(app, run.calls(), run.options(), run);
  responseFile.remove();
  if (const std::optional<BuildResult> failed = run.compileFailure()) return *failed;
  if (app.options.compileOnly) return BuildResult::CompiledOnly;
  return linkJoins ? EndLink(report, run.linkStatus(), false) : LinkProgram(app, build, report);
}

}  // namespace kaven
