// The DOSBox sessions of one DOS run: started (or taken as they waited,
// started ahead), each handed the lowest command not yet handed out as soon
// as it is free, and the watch over the run's files that tells the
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
  // startedAhead: the child of a session that waits in work as its session
  // 0, started before the run, or -1.
  DosSessions(const Machine& machine, std::span<const Command> commands, const RunOptions& options,
              RunObserver& observer, const WorkDirectory& work, const std::string& dosbox,
              int startedAhead = -1);

  // Runs every command that can run, and tells the observer; throws
  // host::EndedBySignal once the sessions are over when a signal is to end
  // kaven.
  void run();

 private:
  struct Session {
    int child = -1;
    bool running = false;
    bool ready = false;         // past its start-up: its ready file is there
    bool told = false;          // told to end, or ended by kaven
    bool startedAhead = false;  // its first turn makes DOSBox read every directory again
    std::size_t turns = 0;      // commands handed to it
    std::optional<std::size_t> command;  // the last one handed, until it ended well
    host::ChildEnd end;
  };
  // What the watch knows of the command it reports next.
  struct Cursor {
    std::size_t next = 0;
    bool told = false;       // starting() said
    std::uint64_t read = 0;  // bytes of its output passed on
  };

  std::size_t sessionCount() const;
  bool startSessions();
  bool exists(const std::string& name) const;
  bool write(const std::string& name, std::string_view bytes);
  void refuse(std::size_t i, const std::string& message);
  void pump(std::size_t i);
  void tell(std::size_t i);
  void finish(std::size_t i, int status);
  int endedWell(std::size_t i);
  int failure(std::size_t i);
  int neverRun(std::size_t i);
  bool idle(std::size_t s);
  void handOut();
  void hand(std::size_t s, std::size_t i);
  void tellToEnd(std::size_t s);
  void endUnneeded(std::size_t s);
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
  int startedAhead_;
  DosNaming naming_;
  std::vector<Prepared> prepared_;
  std::size_t runnable_ = 0;
  std::vector<std::optional<std::size_t>> sessionOf_;  // where each command was handed
  std::vector<std::string> notRun_;  // why a command that was not handed out cannot run
  std::size_t next_ = 0;             // the lowest command not handed out
  std::vector<Session> sessions_;
  Cursor cursor_;
  std::string captured_;   // the output of the command reported, as DOS wrote it
  bool reported_ = false;  // the observer has heard the run's end
  bool stopping_ = false;  // no command is handed out any more
  bool interrupted_ = false;
  int endSignal_ = 0;
};

}  // namespace kaven::programs
