// The DOSBox sessions of one DOS run: their plans and scripts, the
// emulators started, and the watch over the run's files that tells the
// observer, in list order, what each command did.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "programs/dos_commands.h"
#include "programs/dosbox_setup.h"
#include "programs/machine.h"
#include "programs/program_runner.h"
#include "programs/session_script.h"

namespace kaven::programs {

class DosSessions {
 public:
  DosSessions(const Machine& machine, std::span<const Command> commands, const RunOptions& options,
              RunObserver& observer, const WorkDirectory& work, const std::string& dosbox);

  // Runs every command that can run, and tells the observer; throws
  // host::EndedBySignal once the sessions are over when a signal is to end
  // kaven.
  void run();

 private:
  struct Session {
    int child = -1;
    bool running = false;
    host::ChildEnd end;
  };
  // What the watch knows of the command it reports next.
  struct Cursor {
    std::size_t next = 0;
    bool told = false;       // starting() said
    std::uint64_t read = 0;  // bytes of its output passed on
  };

  std::vector<SessionPlan> plans();
  bool startSessions();
  bool exists(const std::string& name) const;
  void refuse(std::size_t i, const std::string& message);
  void stopSessions();
  void pump(std::size_t i);
  void tell(std::size_t i);
  void finish(std::size_t i, int status);
  int endedWell(std::size_t i);
  int failure(std::size_t i);
  std::optional<std::size_t> failedElsewhere() const;
  void letStart(std::size_t i);
  void report();
  bool anyRunning() const;
  void signalAll(host::ChildSignal signal);
  // Takes in what the last wait told: sessions that ended, signals.
  bool take(const host::ChildEvents& events);
  void watch();

  const Machine& machine_;
  std::span<const Command> commands_;
  const RunOptions& options_;
  RunObserver& observer_;
  const WorkDirectory& work_;
  const std::string& dosbox_;
  DosNaming naming_;
  std::vector<Prepared> prepared_;
  std::size_t runnable_ = 0;
  std::vector<std::size_t> sessionOf_;
  std::vector<Session> sessions_;
  Cursor cursor_;
  std::string captured_;  // the output of the command reported, as DOS wrote it
  bool stopped_ = false;
  bool interrupted_ = false;
  int endSignal_ = 0;
};

}  // namespace kaven::programs
