/*
 * Runs native commands as child processes, either one alone on kaven's own output or several side
 * by side through pipes. Both ways loop on wait(), pass an interrupt on to the children, and
 * answer an end signal by letting a grace run out before killing them. host::EndedBySignal is
 * thrown only after the children have ended. SideBySide reports starts, output and ends to the
 * observer, whose answer to ended() decides whether more commands start.
 */
#include "programs/native_runs.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "programs/child_ends.h"

namespace kaven::programs {
namespace {

using std::chrono::milliseconds;

// How long a wait lasts while nothing happens; shorter once children are
// to be killed, so that the grace is kept.
milliseconds WaitLimit(const KillAfterGrace& kill) {
  // The grace is checked only between waits, so a kill can come about 100 ms late, where the
  // longer limit would allow a second.
  return kill.started() ? milliseconds(100) : milliseconds(1000);
}

host::ChildStart NativeStart(const Command& command, host::ChildOutput output) {
  host::ChildStart start;
  start.path = command.program;
  start.arguments = ArgumentsOf(command.words);
  start.output = output;
  start.endsWithKaven = true;
  return start;
}

// The list as it goes: what starts next, and whether anything may.
class SideBySide {
 public:
  SideBySide(host::Processes& processes, std::span<const Command> commands, std::size_t jobs,
             RunObserver& observer)
      : processes_(processes), commands_(commands), jobs_(jobs), observer_(observer) {}

  void run() {
    for (;;) {
      startWhatMay();
      // Nothing running after startWhatMay() means the list is finished or stopped: with no child
      // left, a command marked afterAll either starts or sets stopped_.
      if (running_.empty()) break;
      const host::ChildEvents events = processes_.wait(WaitLimit(kill_));
      // An interrupt stops further starts, but the loop goes on until the running children have
      // ended and been reported.
      if (events.interrupted) {
        stopped_ = true;
        observer_.interrupted();
        for (const Running& r : running_) processes_.passInterrupt(r.child);
      }
      if (events.endSignal != 0) {
        endSignal_ = events.endSignal;
        stopped_ = true;
        kill_.start(processes_.now());
      }
      if (kill_.due(processes_.now())) signalAll(host::ChildSignal::Kill);
      take(events);
    }
    if (endSignal_ != 0) throw host::EndedBySignal{endSignal_};
  }

 private:
  struct Running {
    int child;
    std::size_t index;
  };

  void startWhatMay() {
    while (!stopped_ && next_ < commands_.size() && running_.size() < jobs_) {
      const Command& command = commands_[next_];
      // Such a command is a barrier. With four jobs and A, B and C, where C is marked afterAll, C
      // waits for A and B to end although jobs are free, and starts only if both ended with 0.
      if (command.afterAll && !running_.empty()) return;
      if (command.afterAll && !allWell_) {
        stopped_ = true;
        return;
      }
      // next_ moves on before the start is tried, so a command that cannot start is reported once
      // and the loop goes to the next, unless the observer stops it.
      const std::size_t i = next_++;
      observer_.starting(i);
      const int child = processes_.start(NativeStart(command, host::ChildOutput::Pipe));
      if (child >= 0) running_.push_back({child, i});
      else end(i, child_status::kNotStarted);
    }
  }

  std::size_t indexOf(int child) const {
    for (const Running& r : running_)
      if (r.child == child) return r.index;
    // The size of the list is no valid index, and take() reads it as a child that is not one of
    // its own.
    return commands_.size();
  }

  void take(const host::ChildEvents& events) {
    // Output is passed on before ends are handled: an ended child leaves running_, and indexOf()
    // would no longer find the owner of its last bytes.
    for (const host::ChildEvents::Output& output : events.output)
      if (const std::size_t i = indexOf(output.child); i < commands_.size())
        observer_.output(i, output.bytes);
    for (const host::ChildEvents::Ended& ended : events.ended) {
      const std::size_t i = indexOf(ended.child);
      if (i == commands_.size()) continue;
      std::erase_if(running_, [&](const Running& r) { return r.child == ended.child; });
      end(i, DosStatus(ended.end));
    }
  }

  void signalAll(host::ChildSignal signal) {
    for (const Running& r : running_) processes_.signal(r.child, signal);
  }

  void end(std::size_t i, int status) {
    // allWell_ is never set back, so one failure bars every later afterAll command, while the
    // others still start as long as the observer agrees.
    if (status != 0) allWell_ = false;
    if (!observer_.ended(i, status)) stopped_ = true;
  }

  host::Processes& processes_;
  std::span<const Command> commands_;
  std::size_t jobs_;
  RunObserver& observer_;
  std::vector<Running> running_;
  KillAfterGrace kill_;
  std::size_t next_ = 0;
  bool stopped_ = false;
  bool allWell_ = true;
  int endSignal_ = 0;
};

}  // namespace

TurnEnd RunNativeAlone(host::Processes& processes, const Command& command) {
  host::ChildScope scope(processes);
  const int child = processes.start(NativeStart(command, host::ChildOutput::Inherit));
  if (child < 0) return {};
  KillAfterGrace kill;
  int endSignal = 0;
  bool interrupted = false;
  for (;;) {
    const host::ChildEvents events = processes.wait(WaitLimit(kill));
    if (events.interrupted) processes.passInterrupt(child);
    interrupted = interrupted || events.interrupted;
    for (const host::ChildEvents::Ended& ended : events.ended) {
      if (ended.child != child) continue;
      // The signal may arrive in the same wait as the child's end, before endSignal is set below,
      // so both are looked at.
      if (events.endSignal != 0) throw host::EndedBySignal{events.endSignal};
      if (endSignal != 0) throw host::EndedBySignal{endSignal};
      return {DosStatus(ended.end), interrupted};
    }
    if (events.endSignal != 0) {
      endSignal = events.endSignal;
      kill.start(processes.now());
    }
    if (kill.due(processes.now())) processes.signal(child, host::ChildSignal::Kill);
  }
}

void RunSideBySide(host::Processes& processes, std::span<const Command> commands, int jobs,
                   RunObserver& observer) {
  host::ChildScope scope(processes);
  // A jobs value of 0 or less becomes 1: zero would start nothing, and a negative number would
  // turn into a huge limit when cast.
  SideBySide(processes, commands, jobs > 1 ? static_cast<std::size_t>(jobs) : 1, observer).run();
}

}  // namespace kaven::programs
