// A stand-in for the host's processes: children that write output and end
// on cue, and a DOSBox that plays the session script it is given, so that
// a DOS run goes through its real files and protocol without DOSBox and
// without timing.
//
//   test::ScriptedProcesses processes;
//   // a native child of this program writes, takes three steps more, ends with 2:
//   processes.program("/tools/cc").writes("compiling\n").takes(3).exits(2);
//   // in a session, the DOS program whose command holds "B.BAS" writes and fails:
//   processes.dos("B.BAS").writes("b\r\n").exits(1);
//   // DOSBox session 0 takes no step in its first 10 waits:
//   processes.hold(0, 10);
//   // ... nor in the 10 waits after its first one (past its start-up):
//   processes.hold(0, 10, 1);
//   // the 4th wait tells of an interrupt key; the 6th of SIGTERM, passed on:
//   processes.interruptAt(4);
//   processes.endSignalAt(6, 15);
//
// Every wait() is one step of time: each child that runs (in the order they
// started) takes one step, and the clock moves on by the wait's limit.  A
// step of a DOSBox session runs its script's lines (and those of the
// scripts it calls) until a program starts, one step of the running
// program, a jump back, or a TYPE of a pipe that holds nothing yet (a
// session's gate: it takes one byte when there is one).  A program's
// outcome is a list of steps: one for each write, then its idle steps, then
// its end.  Files are real: the session reads and writes the run's private
// directory, its drives as its configuration mounts them, its DOS paths
// found without regard to case.
#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/processes.h"

namespace kaven::test {

// What a scripted program does once started.
struct Outcome {
  std::vector<std::string> output;  // one piece for each step
  int idle = 0;                     // steps that do nothing, after the output
  int code = 0;
  bool crashes = false;           // its process (or DOSBox session) ends by a signal
  bool hangs = false;             // never ends of itself
  bool ignoresTerminate = false;  // and the interrupt
  bool ignoresInterrupt = false;
  // Its DOSBox session quits (exits with 0) as it ends, before any exit
  // code is written, as a session whose window was closed.
  bool quitsSession = false;
  // Its DOSBox session quits once the program's turn is over, its end
  // told: at the gate, before it can be handed the next one.
  bool sessionQuitsAfter = false;
  // DOSBox's shell will not start it: it says so, and the exit code tested
  // next is the one before.
  bool shellRefuses = false;

  Outcome& writes(std::string text) {
    output.push_back(std::move(text));
    return *this;
  }
  Outcome& takes(int steps) {
    idle = steps;
    return *this;
  }
  Outcome& exits(int exitCode) {
    code = exitCode;
    return *this;
  }
  Outcome& crash() {
    crashes = true;
    return *this;
  }
  Outcome& hang() {
    hangs = true;
    return *this;
  }
  Outcome& ignoreTerminate() {
    ignoresTerminate = true;
    return *this;
  }
  Outcome& ignoreInterrupt() {
    ignoresInterrupt = true;
    return *this;
  }
  Outcome& quitSession() {
    quitsSession = true;
    return *this;
  }
  Outcome& refusedByShell() {
    shellRefuses = true;
    return *this;
  }
  Outcome& thenSessionQuits() {
    sessionQuitsAfter = true;
    return *this;
  }
};

class ScriptedProcesses : public host::Processes {
 public:
  ScriptedProcesses();
  ~ScriptedProcesses() override;

  // A start of this path plays DOSBox.
  std::string dosbox = "/scripted/dosbox";
  // What DOSBox itself does on SIGTERM: it ends by the signal, unless told
  // to ignore it or to quit on it (exit with 0).
  bool dosboxIgnoresTerminate = false;
  bool dosboxQuitsOnTerminate = false;

  // The native program at path; an unscripted one cannot be started.
  Outcome& program(const std::string& path);
  // The DOS program whose command line (program and tail, in DOS names)
  // holds text; an unscripted one ends with 0 at once.
  Outcome& dos(const std::string& text);
  void hold(std::size_t session, int waits, int after = 0);
  void interruptAt(int wait);
  // The wait tells of an interrupt sent to kaven alone (kill -INT), which
  // reaches no child by itself.
  void sentInterruptAt(int wait);
  void endSignalAt(int wait, int signal);

  // What happened, in order: "start <what>", "end <what> <how>",
  // "killed <what>" (by the end of a scope), "watch <directory>",
  // "signal <what> <signal>", "s<session> rescan" (a drive's names read
  // again), where what is the path of a native child or,
  // for a session's program, "s<session> <its command line>".
  std::vector<std::string> log;
  std::string standardOutput;  // what kaven wrote there
  int waits = 0;
  int scopes = 0;  // outermost scopes of children begun
  std::map<std::string, std::string> environment;

  void beginChildren() override;
  void endChildren() override;
  int start(const host::ChildStart& child) override;
  host::ChildEvents wait(std::chrono::milliseconds limit) override;
  void signal(int child, host::ChildSignal signal) override;
  bool running(int child) override;
  bool watchDirectory(const std::string& path) override;
  void passInterrupt(int child) override;
  std::chrono::steady_clock::time_point now() override { return now_; }
  std::optional<std::string> environmentValue(std::string_view name) override;
  bool localeIsUtf8() override { return true; }
  void writeStandardOutput(std::string_view bytes) override { standardOutput += bytes; }

  struct Child;

 private:
  std::map<std::string, Outcome> programs_;
  std::vector<std::pair<std::string, Outcome>> dosPrograms_;
  struct Hold {
    int after = 0;
    int waits = 0;
  };
  std::map<std::size_t, Hold> holds_;
  std::map<int, int> endSignals_;  // wait, signal
  std::vector<int> interrupts_;
  std::vector<int> sentInterrupts_;
  bool lastInterruptSent_ = false;
  std::vector<std::unique_ptr<Child>> children_;
  std::size_t sessions_ = 0;
  int depth_ = 0;
  int endSignal_ = 0;
  std::chrono::steady_clock::time_point now_;
};

}  // namespace kaven::test
