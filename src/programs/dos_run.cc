/*
 * Splits a command list into stretches of DOS and native programs and runs them in turn.
 * RunMixedList gives each stretch a Shifted observer, which turns its places into those of the
 * whole list and notes whether the run may go on. DOS stretches go to RunDosList, which finds the
 * emulator and a private directory before DosSessions takes over; when either is missing, only the
 * first command is reported, as not started.
 */
#include "programs/dos_run.h"

#include <map>
#include <utility>
#include <string>

#include "programs/dos_commands.h"
#include "programs/dos_program.h"
#include "programs/dos_sessions.h"

namespace kaven::programs {
namespace {

// commands must not be empty. The answer of ended is dropped, as nothing follows it.
void RefuseFirst(std::span<const Command> commands, RunObserver& observer,
                 const std::string& problem) {
  observer.starting(0);
  observer.output(0, Refusal(commands[0].program, problem));
  observer.ended(0, child_status::kNotStarted);
}

// Tells the observer of a part of the list the places of the whole.
class Shifted : public RunObserver {
 public:
  Shifted(RunObserver& whole, std::size_t first) : whole_(whole), first_(first) {}
  void starting(std::size_t i) override { whole_.starting(first_ + i); }
  void output(std::size_t i, std::string_view text) override { whole_.output(first_ + i, text); }
  bool ended(std::size_t i, int status) override {
    ++ended_;
    const bool more = whole_.ended(first_ + i, status);
    // One false holds for good, even when a command that ends later is answered with true.
    goOn_ = goOn_ && more;
    return more;
  }
  void interrupted() override {
    whole_.interrupted();
    goOn_ = false;
  }
  // Every command of the part ended, and the observer wanted more after
  // each of them (they may end in any order).
  bool goOn(std::size_t count) const { return ended_ == count && goOn_; }

 private:
  RunObserver& whole_;
  std::size_t first_;
  std::size_t ended_ = 0;
  bool goOn_ = true;
};

}  // namespace

std::vector<bool> DosProgramsOf(host::HostFiles& files, std::span<const Command> commands) {
  std::map<std::string, bool> seen;
  std::vector<bool> dos;
  for (const Command& command : commands) {
    auto [at, fresh] = seen.try_emplace(command.program, false);
    if (fresh) at->second = IsDosProgram(files, command.program);
    dos.push_back(at->second);
  }
  return dos;
}

void RunDosList(const Machine& machine, std::span<const Command> commands,
                const RunOptions& options, RunObserver& observer, const DosRunOptions& dosOptions,
                DosStandby* standby) {
  if (commands.empty()) return;
  const std::string dosbox = DosboxFor(machine, dosOptions);
  if (dosbox.empty())
    return RefuseFirst(commands, observer,
                       "DOS programs run through DOSBox, which is not installed; "
                       "install it with  apt-get install dosbox");
  const std::string root = TempRoot(machine, dosOptions);
  // A waiting session fits only if both emulator and root match. Its files lie in the standby's
  // directory, so the run uses that one and makes none.
  if (standby != nullptr && standby->waitsFor(dosbox, root)) {
    const int child = standby->take();
    return DosSessions(machine, commands, options, observer, standby->work(), dosbox, child).run();
  }
  // work must outlive the sessions, which keep their files in it; run() comes back only once none
  // is running.
  WorkDirectory work(machine.files, root);
  if (!work.ok())
    return RefuseFirst(commands, observer, "no private directory could be made in " + root);
  DosSessions(machine, commands, options, observer, work, dosbox).run();
}

void RunMixedList(const Machine& machine, std::span<const Command> commands,
                  const std::vector<bool>& dos, const RunOptions& options, RunObserver& observer,
                  const NativeStretch& runNative, const DosRunOptions& dosOptions,
                  DosStandby* standby) {
  std::size_t i = 0;
  while (i < commands.size()) {
    // With dos = {1, 1, 0, 1} the stretches are [0, 2), [2, 3) and [3, 4). end passes i at least
    // once, so the outer loop moves on.
    std::size_t end = i;
    while (end < commands.size() && dos[end] == dos[i]) ++end;
    Shifted part(observer, i);
    const std::span<const Command> stretch = commands.subspan(i, end - i);
    // The exchange leaves standby null, so no later stretch is offered a session that the first
    // may have taken.
    if (dos[i]) RunDosList(machine, stretch, options, part, dosOptions, std::exchange(standby, nullptr));
    else runNative(stretch, part);
    // A part that reported fewer ends than it has commands stops the list too.
    if (!part.goOn(end - i)) return;
    i = end;
  }
}

}  // namespace kaven::programs
