// A batch of DOS programs in DOSBox sessions: the commands named in DOS,
// the sessions' batch files, the emulators started, and the watch over
// their files that tells the observer, in list order, what each command
// did.
#include "host/programs/dos_batch.h"

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <vector>

#include "host/files/dos_names.h"
#include "host/files/name_resolver.h"
#include "host/programs/child_signals.h"
#include "host/programs/dos_alias.h"
#include "host/programs/dos_emulator.h"
#include "host/programs/dos_session.h"
#include "host/programs/response_check.h"

namespace kaven::host {
namespace {

namespace fs = std::filesystem;

constexpr std::chrono::milliseconds kPoll{100};
constexpr std::chrono::seconds kGrace{2};  // after SIGTERM, before SIGKILL

std::string Refusal(const std::string& program, const std::string& problem) {
  return "Cannot run " + program + ": " + problem + "\r\n";
}

// Why the program file is no program DOS could load, or "".
std::string ProgramProblem(const std::string& hostPath) {
  std::error_code error;
  const std::uintmax_t size = fs::file_size(hostPath, error);
  if (error) return "it cannot be read";
  std::ifstream in(hostPath, std::ios::binary);
  std::string header(32, '\0');
  in.read(header.data(), static_cast<std::streamsize>(header.size()));
  header.resize(static_cast<std::size_t>(in.gcount()));
  return MzHeaderProblem(header, size);
}

// One command as the sessions run it, or why it cannot run.
struct Prepared {
  SessionCommand command;
  std::string refusal;  // the message, when it cannot run
  bool responseFile = false;
};

// Names everything a batch hands to DOS: the current directory, the
// programs and the paths in their command tails, with aliases where DOS
// cannot name them.
class Naming {
 public:
  explicit Naming(const WorkDirectory& work) : aliases_(work.path(), work.dos()) {
    here_ = CurrentDirectory();
    const DosName plain = DosNameOf(here_);
    hereAliased_ = !plain.ok() || plain.name.size() > kDosDirectoryMax;
    hereDos_ = aliases_.directory(here_);
  }

  const DosName& current() const { return hereDos_; }
  const std::string& host() const { return here_; }
  bool currentAliased() const { return hereAliased_; }

  Prepared prepare(std::size_t index, const Command& command) {
    Prepared p;
    p.command.index = index;
    p.command.waits = command.afterAll;
    const std::string program = AbsolutePath(command.program);
    auto refuse = [&](const std::string& problem) {
      p.refusal = Refusal(command.program, problem);
      return p;
    };
    if (!hereDos_.ok())
      return refuse("the current directory cannot be named in DOS: " + hereDos_.problem);
    DosName name = aliases_.file(program);
    if (!name.ok()) return refuse(name.problem);
    if (!name.name.ends_with(".COM") && !name.name.ends_with(".EXE"))
      return refuse("DOSBox starts DOS programs only under names ending in .COM or .EXE");
    if (std::string problem = ProgramProblem(program); !problem.empty()) return refuse(problem);
    if (std::string problem = TailProblem(command.arguments); !problem.empty())
      return refuse(problem);
    DosName tail = aliases_.tail(command.arguments, here_, hereAliased_);
    if (!tail.ok()) return refuse(tail.problem);
    // An aliased path may make the tail longer than DOS passes.
    if (std::string problem = TailProblem(tail.name); !problem.empty()) return refuse(problem);
    p.command.program = name.name;
    p.command.arguments = tail.name;
    p.responseFile = command.arguments.starts_with('@');
    // A command that waits has its response file looked at when it may
    // start: the file may be written while the commands before it run.
    if (p.responseFile && !p.command.waits) {
      std::string problem = ResponseFileProblem(command.arguments.substr(1), here_, hereAliased_);
      if (!problem.empty()) return refuse(problem);
    }
    return p;
  }

 private:
  DosAliases aliases_;
  std::string here_;
  bool hereAliased_ = false;
  DosName hereDos_;
};

struct Session {
  pid_t pid = -1;
  bool running = false;
  int status = 0;  // as waitpid gives it
};

// What the watch knows of the command it reports next.
struct Cursor {
  std::size_t next = 0;
  bool told = false;        // starting() said
  std::uintmax_t read = 0;  // bytes of its output passed on
};

class DosBatchRun {
 public:
  DosBatchRun(std::span<const Command> commands, const BatchOptions& options,
              BatchObserver& observer, const WorkDirectory& work, const std::string& dosbox)
      : commands_(commands),
        options_(options),
        observer_(observer),
        work_(work),
        dosbox_(dosbox),
        naming_(work) {}

  void run() {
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

 private:
  // The commands before the first one that waits are shared out, one after
  // the other, among the sessions; the rest run in the first.
  std::vector<SessionPlan> plans() {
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

  bool startSessions() {
    std::vector<SessionPlan> all = plans();
    for (const SessionPlan& plan : all) {
      const std::string batch = SessionBatchName(plan.session);
      if (!WriteWholeFile(work_.path() / batch, SessionBatchFile(plan)) ||
          !WriteWholeFile(work_.path() / SessionConfigFile(plan.session),
                          DosboxConfiguration(work_.dos() + "\\" + batch))) {
        refuse(0, Refusal(commands_[0].program,
                          "the files of the run cannot be written in " + work_.path().string()));
        return false;
      }
    }
    sessions_.resize(all.size());
    return true;
  }

  bool exists(const std::string& name) const {
    std::error_code error;
    return fs::exists(work_.path() / name, error);
  }

  void refuse(std::size_t i, const std::string& message) {
    observer_.starting(i);
    observer_.output(i, message);
    observer_.ended(i, child_status::kNotStarted);
    stopped_ = true;
  }

  void stopSessions() {
    WriteWholeFile(work_.path() / kSessionStopFile, "0\r\n");
    stopped_ = true;
  }

  // Passes on what command i wrote since the last look, as DOS text.
  void pump(std::size_t i) {
    const fs::path file = work_.path() / SessionOutputFile(i);
    std::ifstream in(file, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(cursor_.read));
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    cursor_.read += bytes.size();
    captured_ += bytes;
    if (!bytes.empty()) observer_.output(i, bytes);
  }

  void tell(std::size_t i) {
    observer_.starting(i);
    cursor_.told = true;
  }

  void finish(std::size_t i, int status) {
    pump(i);
    const bool goOn = observer_.ended(i, status);
    cursor_ = Cursor{i + 1};
    captured_.clear();
    if (!goOn) stopSessions();
  }

  // Command i passed its ERRORLEVEL test: 0, unless DOSBox's shell never
  // started it (the exit code tested was then the one before).
  int endedWell(std::size_t i) {
    pump(i);
    if (!ShellRefused(captured_, prepared_[i].command.program)) return 0;
    stopSessions();
    return child_status::kNotStarted;
  }

  // How command i, started and not done, ended with its session.
  int failure(std::size_t i) {
    const Session& session = sessions_[sessionOf_[i]];
    if (interrupted_) return child_status::kInterrupted;
    // kaven passed SIGTERM or SIGHUP on and ends with it: no code was due.
    if (endedBySignal_) return child_status::kKilled;
    if (WIFSIGNALED(session.status)) {
      const int sig = WTERMSIG(session.status);
      return sig == SIGINT || sig == SIGQUIT ? child_status::kInterrupted : child_status::kKilled;
    }
    if (ShellRefused(captured_, prepared_[i].command.program)) return child_status::kNotStarted;
    const int code = ReadExitCode(ReadWholeFile(work_.path() / SessionCodeFile(sessionOf_[i])));
    if (code > 0) return code;
    observer_.output(
        i, Refusal(commands_[i].program, "DOSBox (" + dosbox_ + ") ended without its exit code"));
    return child_status::kNotStarted;
  }

  // The command of another session that failed and stopped this one: the
  // first that started and did not end well in a session that wrote a code.
  std::optional<std::size_t> failedElsewhere() const {
    for (std::size_t i = cursor_.next; i < runnable_; ++i)
      if (exists(SessionOutputFile(i)) && !exists(SessionDoneFile(i)) &&
          !sessions_[sessionOf_[i]].running && exists(SessionCodeFile(sessionOf_[i])))
        return i;
    return std::nullopt;
  }

  // A command that waits for all before it: they all ended well, so it may
  // start once its response file holds only paths DOS can name.
  void letStart(std::size_t i) {
    if (!prepared_[i].command.waits || exists(SessionGoFile(i))) return;
    if (prepared_[i].responseFile) {
      std::string problem = ResponseFileProblem(commands_[i].arguments.substr(1), naming_.host(),
                                                naming_.currentAliased());
      if (!problem.empty()) {
        stopSessions();
        refuse(i, Refusal(commands_[i].program, problem));
        return;
      }
    }
    WriteWholeFile(work_.path() / SessionGoFile(i), "0\r\n");
  }

  // Reports what the files show, in list order, as far as they show it.
  void report() {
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

  void reap() {
    for (Session& session : sessions_) {
      if (!session.running) continue;
      const pid_t done = ::waitpid(session.pid, &session.status, WNOHANG);
      if (done == session.pid || (done < 0 && errno != EINTR)) session.running = false;
    }
  }

  bool anyRunning() const {
    return std::any_of(sessions_.begin(), sessions_.end(),
                       [](const Session& s) { return s.running; });
  }

  void signalAll(int sig) {
    for (const Session& session : sessions_)
      if (session.running) ::kill(-session.pid, sig);
  }

  void watch() {
    ChildSignals signals;
    // A session's end wakes the wait below at once: SIGCHLD is held for it.
    sigset_t childEnd, before;
    sigemptyset(&childEnd);
    sigaddset(&childEnd, SIGCHLD);
    ::sigprocmask(SIG_BLOCK, &childEnd, &before);
    for (std::size_t s = 0; s < sessions_.size(); ++s) {
      sessions_[s].pid = StartDosbox(dosbox_, work_, SessionConfigFile(s), SessionLogFile(s));
      sessions_[s].running = sessions_[s].pid > 0;
      if (sessions_[s].running) signals.watch(-sessions_[s].pid);
    }
    if (!anyRunning()) {
      ::sigprocmask(SIG_SETMASK, &before, nullptr);
      refuse(0, Refusal(commands_[0].program, "DOSBox (" + dosbox_ + ") could not be started"));
      return;
    }
    auto killAt = std::chrono::steady_clock::time_point::max();
    for (;;) {
      // Noted before the sessions are reaped: the handler passes the signal
      // on at once, so a session may be gone by then.
      endedBySignal_ = endedBySignal_ || signals.endSignal() != 0;
      reap();
      report();
      if (!anyRunning()) break;
      const bool interrupt = signals.takeInterrupt();
      if ((interrupt || endedBySignal_) && killAt == killAt.max()) {
        interrupted_ = interrupt;
        signalAll(SIGTERM);
        killAt = std::chrono::steady_clock::now() + kGrace;
      }
      if (std::chrono::steady_clock::now() >= killAt) signalAll(SIGKILL);
      timespec pause{0, std::chrono::nanoseconds(kPoll).count()};
      ::sigtimedwait(&childEnd, nullptr, &pause);
    }
    endedBySignal_ = endedBySignal_ || signals.endSignal() != 0;
    report();
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    for (const Session& session : sessions_)
      if (session.pid > 0) signals.forget(-session.pid);
    signals.EndIfSignalled();
  }

  std::span<const Command> commands_;
  const BatchOptions& options_;
  BatchObserver& observer_;
  const WorkDirectory& work_;
  const std::string& dosbox_;
  Naming naming_;
  std::vector<Prepared> prepared_;
  std::size_t runnable_ = 0;
  std::vector<std::size_t> sessionOf_;
  std::vector<Session> sessions_;
  Cursor cursor_;
  std::string captured_;  // the output of the command reported, as DOS wrote it
  bool stopped_ = false;
  bool interrupted_ = false;
  bool endedBySignal_ = false;
};

void RefuseFirst(std::span<const Command> commands, BatchObserver& observer,
                 const std::string& problem) {
  observer.starting(0);
  observer.output(0, Refusal(commands[0].program, problem));
  observer.ended(0, child_status::kNotStarted);
}

// Tells the observer of a part of the batch the places of the whole.
class Shifted : public BatchObserver {
 public:
  Shifted(BatchObserver& whole, std::size_t first) : whole_(whole), first_(first) {}
  void starting(std::size_t i) override { whole_.starting(first_ + i); }
  void output(std::size_t i, std::string_view text) override { whole_.output(first_ + i, text); }
  bool ended(std::size_t i, int status) override {
    ++ended_;
    const bool more = whole_.ended(first_ + i, status);
    goOn_ = goOn_ && more;
    return more;
  }
  // Every command of the part ended, and the observer wanted more after
  // each of them (they may end in any order).
  bool goOn(std::size_t count) const { return ended_ == count && goOn_; }

 private:
  BatchObserver& whole_;
  std::size_t first_;
  std::size_t ended_ = 0;
  bool goOn_ = true;
};

}  // namespace

std::vector<bool> DosProgramsOf(std::span<const Command> commands) {
  std::map<std::string, bool> seen;
  std::vector<bool> dos;
  for (const Command& command : commands) {
    auto [at, fresh] = seen.try_emplace(command.program, false);
    if (fresh) at->second = IsDosProgram(AbsolutePath(command.program));
    dos.push_back(at->second);
  }
  return dos;
}

void RunDosBatch(std::span<const Command> commands, const BatchOptions& options,
                 BatchObserver& observer, const DosRunOptions& dosOptions) {
  if (commands.empty()) return;
  const std::string dosbox = DosboxFor(dosOptions);
  if (dosbox.empty())
    return RefuseFirst(commands, observer,
                       "DOS programs run through DOSBox, which is not installed; "
                       "install it with  apt-get install dosbox");
  const std::string root = TempRoot(dosOptions);
  WorkDirectory work(root);
  if (!work.ok())
    return RefuseFirst(commands, observer,
                       "no private directory that DOS can name could be made in " + root);
  DosBatchRun(commands, options, observer, work, dosbox).run();
}

void RunMixedBatch(std::span<const Command> commands, const std::vector<bool>& dos,
                   const BatchOptions& options, BatchObserver& observer,
                   const NativeStretch& runNative, const DosRunOptions& dosOptions) {
  std::size_t i = 0;
  while (i < commands.size()) {
    std::size_t end = i;
    while (end < commands.size() && dos[end] == dos[i]) ++end;
    Shifted part(observer, i);
    const std::span<const Command> stretch = commands.subspan(i, end - i);
    if (dos[i]) RunDosBatch(stretch, options, part, dosOptions);
    else runNative(stretch, part);
    if (!part.goOn(end - i)) return;
    i = end;
  }
}

}  // namespace kaven::host
