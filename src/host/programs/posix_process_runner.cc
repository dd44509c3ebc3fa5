#include "host/programs/posix_process_runner.h"

#include <cstdio>

#include "host/programs/child_signals.h"
#include "host/programs/dos_batch.h"
#include "host/programs/dos_program.h"
#include "host/programs/native_child.h"
#include "host/programs/parallel_runs.h"

namespace kaven::host {

int PosixProcessRunner::run(const std::string& program, std::string_view arguments) {
  if (program.empty() || program.find('\0') != std::string::npos) return child_status::kNotStarted;
  const std::string path = AbsolutePath(program);  // the child's argv[0] too
  // What kaven wrote to standard output comes before what the child writes.
  std::fflush(nullptr);
  // A DOS program runs through DOSBox, which minds the interrupt keys itself.
  if (IsDosProgram(path)) return RunDosProgram(path, arguments, DefaultDosRunOptions());
  ChildSignals signals;
  const ChildGroup group = GroupForChild();
  const pid_t pid = StartChild(path, arguments, group);
  if (pid < 0) return child_status::kNotStarted;
  const int target = EndSignalTarget(pid, group);
  signals.watch(target);
  const int status = WaitForChild(pid, group, signals);
  signals.forget(target);
  signals.EndIfSignalled();
  return status;
}

// DOS programs run in DOSBox sessions, decided once for the batch (one look
// at each program).  Native programs whose output is kept apart, or that
// may run side by side, go through pipes of their own; otherwise one
// command at a time, each writing on kaven's standard output itself.
void PosixProcessRunner::runBatch(std::span<const Command> commands, const BatchOptions& options,
                                  BatchObserver& observer) {
  std::fflush(nullptr);
  const auto runNative = [&](std::span<const Command> part, BatchObserver& partObserver) {
    if (options.jobs > 1 || options.keepOutputApart)
      RunSideBySide(part, options.jobs, partObserver);
    else RunInTurn(*this, part, partObserver);
  };
  RunMixedBatch(commands, DosProgramsOf(commands), options, observer, runNative,
                DefaultDosRunOptions());
}

}  // namespace kaven::host
