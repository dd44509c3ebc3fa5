#include "programs/dos_sessions.h"

#include <algorithm>
#include <chrono>

#include "programs/child_ends.h"
#include "programs/dosbox_texts.h"

namespace kaven::programs {
namespace {

constexpr std::chrono::milliseconds kPoll{100};

}  // namespace

DosSessions::DosSessions(const Machine& machine, std::span<const Command> commands,
                         const RunOptions& options, RunObserver& observer,
                         const WorkDirectory& work, const std::string& dosbox)
    : machine_(machine),
      commands_(commands),
      options_(options),
      observer_(observer),
      work_(work),
      dosbox_(dosbox),
      naming_(machine, work) {}

void DosSessions::run() {
  for (std::size_t i = 0; i < commands_.size(); ++i) {
    prepared_.push_back(naming_.prepare(i, commands_[i]));
    if (!prepared_.back().refusal.empty()) break;
  }
  // Everything before the first refused command runs; that one is then
  // reported as not started.
  runnable_ = prepared_.size() - (prepared_.back().refusal.empty() ? 0 : 1);
  if (runnable_ > 0 && !startSessions()) return;
  if (runnable_ > 0) watch();
  if (!stopped_ && cursor_.next == runnable_ && runnable_ < prepared_.size())
    refuse(runnable_, prepared_[runnable_].refusal);
}

// The commands before the first one that waits are shared out, one after
// the other, among the sessions; the rest run in the first.
std::vector<SessionPlan> DosSessions::plans() {
  std::size_t shared = 0;
  while (shared < runnable_ && !prepared_[shared].command.waits) ++shared;
  const std::size_t count = std::max<std::size_t>(
      1, std::min<std::size_t>(options_.jobs > 1 ? options_.jobs : 1, shared));
  std::vector<SessionPlan> plans(count);
  for (std::size_t s = 0; s < count; ++s) plans[s] = {naming_.current().name, work_.dos(), s, {}};
  sessionOf_.assign(runnable_, 0);
  for (std::size_t i = 0; i < runnable_; ++i) {
    const std::size_t s = i < shared ? i % count : 0;
    sessionOf_[i] = s;
    plans[s].commands.push_back(prepared_[i].command);
  }
  return plans;
}

bool DosSessions::startSessions() {
  std::vector<SessionPlan> all = plans();
  for (const SessionPlan& plan : all) {
    const std::string script = SessionScriptName(plan.session);
    if (!machine_.files.writeFile(work_.file(script), SessionScript(plan)) ||
        !machine_.files.writeFile(work_.file(SessionConfigFile(plan.session)),
                                  DosboxConfiguration(work_.dos() + "\\" + script))) {
      refuse(0, Refusal(commands_[0].program,
                        "the files of the run cannot be written in " + work_.path()));
      return false;
    }
  }
  sessions_.resize(all.size());
  return true;
}

bool DosSessions::exists(const std::string& name) const {
  return machine_.files.exists(work_.file(name));
}

void DosSessions::refuse(std::size_t i, const std::string& message) {
  observer_.starting(i);
  observer_.output(i, message);
  observer_.ended(i, child_status::kNotStarted);
  stopped_ = true;
}

void DosSessions::stopSessions() {
  machine_.files.writeFile(work_.file(kSessionStopFile), "0\r\n");
  stopped_ = true;
}

// Passes on what command i wrote since the last look, as DOS text.
void DosSessions::pump(std::size_t i) {
  const std::string bytes = machine_.files.readFile(work_.file(SessionOutputFile(i)), cursor_.read);
  cursor_.read += bytes.size();
  captured_ += bytes;
  if (!bytes.empty()) observer_.output(i, bytes);
}

void DosSessions::tell(std::size_t i) {
  observer_.starting(i);
  cursor_.told = true;
}

void DosSessions::finish(std::size_t i, int status) {
  pump(i);
  const bool goOn = observer_.ended(i, status);
  cursor_ = Cursor{i + 1};
  captured_.clear();
  if (!goOn) stopSessions();
}

// Command i passed its ERRORLEVEL test: 0, unless DOSBox's shell never
// started it (the exit code tested was then the one before).
int DosSessions::endedWell(std::size_t i) {
  pump(i);
  if (!ShellRefused(captured_, prepared_[i].command.program)) return 0;
  stopSessions();
  return child_status::kNotStarted;
}

// How command i, started and not done, ended with its session.
int DosSessions::failure(std::size_t i) {
  const Session& session = sessions_[sessionOf_[i]];
  if (interrupted_) return child_status::kInterrupted;
  // kaven passed a signal on and ends with it: no code was due.
  if (endSignal_ != 0) return child_status::kKilled;
  if (session.end.way != host::ChildEnd::Way::Exited) return DosStatus(session.end);
  if (ShellRefused(captured_, prepared_[i].command.program)) return child_status::kNotStarted;
  const int code =
      ReadExitCode(machine_.files.readFile(work_.file(SessionCodeFile(sessionOf_[i]))));
  if (code > 0) return code;
  observer_.output(
      i, Refusal(commands_[i].program, "DOSBox (" + dosbox_ + ") ended without its exit code"));
  return child_status::kNotStarted;
}

// The command of another session that failed and stopped this one: the
// first that started and did not end well in a session that wrote a code.
std::optional<std::size_t> DosSessions::failedElsewhere() const {
  for (std::size_t i = cursor_.next; i < runnable_; ++i)
    if (exists(SessionOutputFile(i)) && !exists(SessionDoneFile(i)) &&
        !sessions_[sessionOf_[i]].running && exists(SessionCodeFile(sessionOf_[i])))
      return i;
  return std::nullopt;
}

// A command that waits for all before it: they all ended well, so it may
// start once its own check lets it.
void DosSessions::letStart(std::size_t i) {
  if (!prepared_[i].command.waits || exists(SessionGoFile(i))) return;
  if (const std::string refusal = naming_.mayStart(commands_[i]); !refusal.empty()) {
    stopSessions();
    refuse(i, refusal);
    return;
  }
  machine_.files.writeFile(work_.file(SessionGoFile(i)), "0\r\n");
}

// Reports what the files show, in list order, as far as they show it.
void DosSessions::report() {
  while (!stopped_ && cursor_.next < runnable_) {
    const std::size_t i = cursor_.next;
    const bool sessionOver = !sessions_[sessionOf_[i]].running;
    letStart(i);
    if (stopped_) return;
    if (!cursor_.told) {
      if (exists(SessionOutputFile(i))) tell(i);
      else if (!sessionOver) return;
      else if (auto other = failedElsewhere(); other && !interrupted_) {
        cursor_ = Cursor{*other};
        tell(*other);
        finish(*other, failure(*other));
        stopped_ = true;
        return;
      } else {
        tell(i);
      }
    }
    if (exists(SessionDoneFile(i))) {
      finish(i, endedWell(i));
      continue;
    }
    if (!sessionOver) {
      pump(i);
      return;
    }
    finish(i, failure(i));
    stopped_ = true;
  }
}

bool DosSessions::anyRunning() const {
  return std::any_of(sessions_.begin(), sessions_.end(),
                     [](const Session& s) { return s.running; });
}

void DosSessions::signalAll(host::ChildSignal signal) {
  for (const Session& session : sessions_)
    if (session.running) machine_.processes.signal(session.child, signal);
}

bool DosSessions::take(const host::ChildEvents& events) {
  for (const host::ChildEvents::Ended& ended : events.ended)
    for (Session& session : sessions_)
      if (session.child == ended.child && session.running) {
        session.running = false;
        session.end = ended.end;
      }
  if (events.endSignal != 0) endSignal_ = events.endSignal;
  if (events.interrupted) observer_.interrupted();
  return events.interrupted;
}

void DosSessions::watch() {
  host::Processes& processes = machine_.processes;
  host::ChildScope scope(processes);
  for (std::size_t s = 0; s < sessions_.size(); ++s) {
    sessions_[s].child = processes.start(DosboxStart(dosbox_, work_, s));
    sessions_[s].running = sessions_[s].child >= 0;
  }
  if (!anyRunning()) {
    refuse(0, Refusal(commands_[0].program, "DOSBox (" + dosbox_ + ") could not be started"));
    return;
  }
  KillAfterGrace kill;
  host::ChildEvents events;
  for (;;) {
    const bool interrupt = take(events);
    report();
    if (!anyRunning()) break;
    if ((interrupt || endSignal_ != 0) && !kill.started()) {
      interrupted_ = interrupt;
      signalAll(host::ChildSignal::Terminate);
      kill.start(processes.now());
    }
    if (kill.due(processes.now())) signalAll(host::ChildSignal::Kill);
    events = processes.wait(kPoll);
  }
  if (endSignal_ != 0) throw host::EndedBySignal{endSignal_};
}

}  // namespace kaven::programs
