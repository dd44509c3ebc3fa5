#include "programs/dos_sessions.h"

#include <algorithm>
#include <chrono>

#include "programs/child_ends.h"
#include "programs/dosbox_texts.h"

namespace kaven::programs {
namespace {

// How long a wait lasts when nothing happens: a change in the private
// directory ends it at once where the host watches the directory, else it
// is how often kaven looks.
constexpr std::chrono::milliseconds kLookAgain{100};
constexpr std::chrono::milliseconds kWatched{1000};

// What opens a session's gate once: TYPE reads up to its end of file.
constexpr std::string_view kOpenGate = "\x1A";

std::chrono::milliseconds Limit(bool watching, const KillAfterGrace& kill,
                                std::chrono::steady_clock::time_point now) {
  const std::chrono::milliseconds limit = watching ? kWatched : kLookAgain;
  if (!kill.started()) return limit;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(kill.left(now));
  return std::clamp(left, std::chrono::milliseconds(1), limit);
}

}  // namespace

DosSessions::DosSessions(const Machine& machine, std::span<const Command> commands,
                         const RunOptions& options, RunObserver& observer,
                         const WorkDirectory& work, const std::string& dosbox, int startedAhead)
    : machine_(machine),
      commands_(commands),
      options_(options),
      observer_(observer),
      work_(work),
      dosbox_(dosbox),
      startedAhead_(startedAhead),
      naming_(machine, work) {}

void DosSessions::run() {
  for (std::size_t i = 0; i < commands_.size(); ++i) {
    prepared_.push_back(naming_.prepare(i, commands_[i]));
    if (!prepared_.back().refusal.empty()) break;
  }
  // Everything before the first refused command runs; that one is then
  // reported as not started.
  runnable_ = prepared_.size() - (prepared_.back().refusal.empty() ? 0 : 1);
  sessionOf_.assign(runnable_, std::nullopt);
  notRun_.assign(runnable_, "");
  if (runnable_ > 0) watch();
  if (!reported_ && cursor_.next == runnable_ && runnable_ < prepared_.size())
    refuse(runnable_, prepared_[runnable_].refusal);
}

// As many sessions as commands may run side by side: those before the
// first one that waits for all before it.
std::size_t DosSessions::sessionCount() const {
  std::size_t shared = 0;
  while (shared < runnable_ && !prepared_[shared].command.waits) ++shared;
  return std::max<std::size_t>(
      1, std::min<std::size_t>(options_.jobs > 1 ? options_.jobs : 1, shared));
}

// The run goes on with the sessions that started; without any, the first
// command tells why.
bool DosSessions::startSessions() {
  const std::size_t count = sessionCount();
  std::string problem;
  for (std::size_t s = 0; s < count; ++s) {
    Session session;
    if (s == 0 && startedAhead_ >= 0) {
      session.child = startedAhead_;
      session.startedAhead = true;
    } else {
      const SessionStart started = StartSession(machine_, work_, dosbox_, s, false);
      session.child = started.child;
      if (problem.empty()) problem = started.problem;
    }
    session.running = session.child >= 0;
    sessions_.push_back(session);
  }
  if (anyRunning()) return true;
  refuse(0, Refusal(commands_[0].program, problem));
  return false;
}

bool DosSessions::exists(const std::string& name) const {
  return machine_.files.exists(work_.file(name));
}

bool DosSessions::write(const std::string& name, std::string_view bytes) {
  return machine_.files.writeFile(work_.file(name), bytes);
}

void DosSessions::refuse(std::size_t i, const std::string& message) {
  observer_.starting(i);
  observer_.output(i, message);
  observer_.ended(i, child_status::kNotStarted);
  reported_ = true;
  stopping_ = true;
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
  if (!goOn) {
    reported_ = true;
    stopping_ = true;
  }
}

// Command i passed its ERRORLEVEL test: 0, unless DOSBox's shell never
// started it (the exit code tested was then the one before).
int DosSessions::endedWell(std::size_t i) {
  pump(i);
  if (!ShellRefused(captured_, prepared_[i].command.program)) return 0;
  stopping_ = true;
  return child_status::kNotStarted;
}

// How command i, started and not done, ended with its session.
int DosSessions::failure(std::size_t i) {
  const std::size_t s = *sessionOf_[i];
  const Session& session = sessions_[s];
  if (interrupted_) return child_status::kInterrupted;
  // kaven passed a signal on and ends with it: no code was due.
  if (endSignal_ != 0) return child_status::kKilled;
  if (session.end.way != host::ChildEnd::Way::Exited) return DosStatus(session.end);
  if (ShellRefused(captured_, prepared_[i].command.program)) return child_status::kNotStarted;
  const int code = ReadExitCode(machine_.files.readFile(work_.file(SessionCodeFile(s))));
  if (code > 0) return code;
  observer_.output(
      i, Refusal(commands_[i].program, "DOSBox (" + dosbox_ + ") ended without its exit code"));
  return child_status::kNotStarted;
}

// How command i, never handed out, ended once every session had.
int DosSessions::neverRun(std::size_t i) {
  if (interrupted_) return child_status::kInterrupted;
  if (endSignal_ != 0) return child_status::kKilled;
  observer_.output(i, Refusal(commands_[i].program,
                              "DOSBox (" + dosbox_ + ") ended before it could run it"));
  return child_status::kNotStarted;
}

// Ready for its next command: past its start-up, and done with the last.
bool DosSessions::idle(std::size_t s) {
  Session& session = sessions_[s];
  if (!session.running || session.told) return false;
  if (!session.ready) session.ready = exists(SessionReadyFile(s));
  if (!session.ready) return false;
  if (session.command && !exists(SessionDoneFile(*session.command))) return false;
  session.command.reset();
  return true;
}

// Each free session gets the lowest command not handed out yet, so that
// every command before one that fails runs.  One that waits for all before
// it goes once they all ended well, and after its own check.  A session
// with nothing left to run is told to end.
void DosSessions::handOut() {
  for (std::size_t s = 0; s < sessions_.size(); ++s) {
    if (!idle(s)) {
      if (sessions_[s].running && !sessions_[s].ready && !sessions_[s].told &&
          (stopping_ || next_ == runnable_))
        endUnneeded(s);
      continue;
    }
    if (stopping_ || next_ == runnable_) {
      tellToEnd(s);
      continue;
    }
    const std::size_t i = next_;
    if (prepared_[i].command.waits) {
      if (cursor_.next < i) continue;
      if (const std::string refusal = naming_.mayStart(commands_[i]); !refusal.empty()) {
        notRun_[i] = refusal;
        stopping_ = true;
        tellToEnd(s);
        continue;
      }
    }
    hand(s, i);
  }
}

// A session that cannot be told what to run is ended, and its command is
// one that could not run.
void DosSessions::hand(std::size_t s, std::size_t i) {
  Session& session = sessions_[s];
  // What other sessions made (the objects a link reads) is news to this
  // one, and everything is to one started before the run.
  const bool rescan = (session.startedAhead && session.turns == 0) ||
                      (prepared_[i].command.waits && sessions_.size() > 1);
  const SessionTurn turn{naming_.current().name, prepared_[i].command, rescan};
  ++next_;
  if (!write(SessionTurnFile(s, session.turns), TurnScript(turn)) ||
      !write(SessionGateFile(s), kOpenGate)) {
    notRun_[i] = Refusal(commands_[i].program,
                         "its session could not be told to run it: the files of the run cannot "
                         "be written in " + work_.path());
    stopping_ = true;
    session.told = true;
    machine_.processes.signal(session.child, host::ChildSignal::Kill);
    return;
  }
  ++session.turns;
  session.command = i;
  sessionOf_[i] = s;
}

// Still in its start-up when nothing is left for it: nothing is lost, and
// the run need not wait for the start-up to end.
void DosSessions::endUnneeded(std::size_t s) {
  sessions_[s].told = true;
  machine_.processes.signal(sessions_[s].child, host::ChildSignal::Kill);
}

void DosSessions::tellToEnd(std::size_t s) {
  Session& session = sessions_[s];
  session.told = true;
  if (!write(SessionTurnFile(s, session.turns), EndScript()) ||
      !write(SessionGateFile(s), kOpenGate))
    machine_.processes.signal(session.child, host::ChildSignal::Kill);
}

// Reports what the files show, in list order, as far as they show it.
void DosSessions::report() {
  while (!reported_ && cursor_.next < runnable_) {
    const std::size_t i = cursor_.next;
    if (!sessionOf_[i]) {
      if (!notRun_[i].empty()) return refuse(i, notRun_[i]);
      if (anyRunning()) return;
      tell(i);
      finish(i, neverRun(i));
      reported_ = true;
      return;
    }
    const bool sessionOver = !sessions_[*sessionOf_[i]].running;
    if (!cursor_.told) {
      if (exists(SessionOutputFile(i)) || sessionOver) tell(i);
      else return;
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
    reported_ = true;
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

// A session that ends with a command handed to it and not done failed it:
// nothing more is handed out.
bool DosSessions::take(const host::ChildEvents& events) {
  for (const host::ChildEvents::Ended& ended : events.ended)
    for (Session& session : sessions_)
      if (session.child == ended.child && session.running) {
        session.running = false;
        session.end = ended.end;
        if (session.command && !exists(SessionDoneFile(*session.command))) stopping_ = true;
      }
  if (events.endSignal != 0) endSignal_ = events.endSignal;
  if (events.interrupted) observer_.interrupted();
  return events.interrupted;
}

void DosSessions::watch() {
  host::Processes& processes = machine_.processes;
  host::ChildScope scope(processes);
  if (!startSessions()) return;
  const bool watching = processes.watchDirectory(work_.path());
  KillAfterGrace kill;
  host::ChildEvents events;
  for (;;) {
    const bool interrupt = take(events);
    if ((interrupt || endSignal_ != 0) && !kill.started()) {
      interrupted_ = interrupt;
      stopping_ = true;
      signalAll(host::ChildSignal::Terminate);
      kill.start(processes.now());
    }
    report();
    handOut();
    if (!anyRunning()) break;
    if (kill.due(processes.now())) signalAll(host::ChildSignal::Kill);
    events = processes.wait(Limit(watching, kill, processes.now()));
  }
  if (endSignal_ != 0) throw host::EndedBySignal{endSignal_};
}

}  // namespace kaven::programs
