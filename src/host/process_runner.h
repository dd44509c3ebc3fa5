// Starting child programs on the host.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace kaven::host {

// How a child ended, as DOS reports it: the termination type times 256 plus
// the exit code.
namespace child_status {
inline constexpr int kNotStarted = -1;    // nothing ran: missing, not a program
inline constexpr int kInterrupted = 256;  // type 1: ended by an interrupt key
inline constexpr int kKilled = 512;       // type 2: ended by any other signal
}  // namespace child_status

// One program of a batch: its host path, as run() takes it, and the
// argument text of its command.
struct Command {
  std::string program;
  std::string arguments;
  // Starts only once every command before it has ended with status 0 (the
  // link after the compiles): never beside one of them, never after a
  // failure.
  bool afterAll = false;
};

struct BatchOptions {
  int jobs = 1;  // at most this many commands run at once
  // Native programs write on kaven's standard output themselves, one at a
  // time, unless their output is kept apart: then each command's output
  // reaches the observer instead.  A DOS program's output always does.
  bool keepOutputApart = false;
};

// What a batch tells its caller while it runs, on the caller's own thread,
// one call at a time.
class BatchObserver {
 public:
  virtual ~BatchObserver() = default;
  // Command i is about to start; commands start in list order.
  virtual void starting(std::size_t i) = 0;
  // Output of command i, as it was written.
  virtual void output(std::size_t i, std::string_view text) = 0;
  // Command i ended with status (as run() answers).  false: start no
  // further command; those already running are waited for.
  virtual bool ended(std::size_t i, int status) = 0;
};

class ProcessRunner {
 public:
  virtual ~ProcessRunner() = default;

  // Runs the program file at the host path program, with the argument text
  // of its DOS command (everything after the blank that ends the program's
  // name, unchanged), waits until it ends and answers with its status: exit
  // code n gives n, an end by an interrupt 256, by any other signal 512, and
  // a program that could not be started at all -1.  The child inherits the
  // environment and the standard streams.
  [[nodiscard]] virtual int run(const std::string& program, std::string_view arguments) = 0;

  // Runs commands in list order, up to options.jobs at once, and returns
  // when every command started has ended.
  virtual void runBatch(std::span<const Command> commands, const BatchOptions& options,
                        BatchObserver& observer) = 0;
};

// A batch run one command after the other through run(), until the
// observer stops it; for runners that start one program at a time.
void RunInTurn(ProcessRunner& runner, std::span<const Command> commands, BatchObserver& observer);

}  // namespace kaven::host
