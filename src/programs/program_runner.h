// Running programs named by DOS command lines: one with the terminal, or a
// list of them, in turn or side by side, each a native program or a DOS
// program in DOSBox.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kaven::programs {

// How a program ended, as DOS reports it: the termination type times 256
// plus the exit code.
namespace child_status {
inline constexpr int kNotStarted = -1;    // nothing ran: missing, not a program
inline constexpr int kInterrupted = 256;  // type 1: ended by an interrupt key
inline constexpr int kKilled = 512;       // type 2: ended by any other signal
}  // namespace child_status

// A piece of a command's tail: a path, or text.  The pieces follow one
// another with nothing put between them; text words hold the blanks.
struct Word {
  std::string text;
  bool isPath = false;
};

// What a DOS program's check may ask before the program starts.
class DosReach {
 public:
  virtual ~DosReach() = default;
  // Why DOS cannot reach the path word as written from the run's current
  // directory, aliases and all, or "".
  virtual std::string problem(std::string_view pathWord) const = 0;
};

// One program of a run, and its words: a DOS program gets them as one
// command tail (path words through aliases where DOS cannot name them); a
// native program as its argument vector (each text word split at blanks,
// each path word whole).
struct Command {
  std::string program;  // the program file's host path
  std::vector<Word> words;
  // Starts only once every command before it has ended with status 0 (the
  // link after the compiles): never beside one of them, never after a
  // failure.
  bool afterAll = false;
  // A DOS program's last look before it starts, once it may: why it must
  // not start (a message), or "".
  std::function<std::string(const DosReach&)> dosCheck = {};

  // The words as one DOS text.
  std::string tail() const;
};

struct RunOptions {
  int jobs = 1;  // at most this many commands run at once
  // Native programs write on kaven's standard output themselves, one at a
  // time, unless their output is kept apart: then each command's output
  // reaches the observer instead.  A DOS program's output always does.
  bool keepOutputApart = false;
};

// What a run tells its caller while it goes, on the caller's own thread,
// one call at a time.
class RunObserver {
 public:
  virtual ~RunObserver() = default;
  // Command i is about to start; commands start in list order.
  virtual void starting(std::size_t i) = 0;
  // Output of command i, as it was written.
  virtual void output(std::size_t i, std::string_view text) = 0;
  // Command i ended with status (as run() answers).  false: start no
  // further command; those already running are waited for.
  virtual bool ended(std::size_t i, int status) = 0;
  // kaven itself received an interrupt (the terminal's interrupt key, or
  // SIGINT or SIGQUIT sent to it) while the run went: no further command
  // starts, and those running have it passed on where it did not reach
  // them.  Told before the end of each command that ran then, however that
  // command ended (one may ignore it, and end with 0).
  virtual void interrupted() = 0;
};

class ProgramRunner {
 public:
  virtual ~ProgramRunner() = default;

  // Runs the command with kaven's terminal and standard streams, waits
  // until it ends and answers with its status: exit code n gives n, an end
  // by an interrupt 256, by any other signal 512, and a program that could
  // not be started at all -1.
  [[nodiscard]] virtual int run(const Command& command) = 0;

  // Runs the commands in list order, up to options.jobs at once, and
  // returns when every command started has ended.
  virtual void runList(std::span<const Command> commands, const RunOptions& options,
                       RunObserver& observer) = 0;

  // The host path of the program a shell starts for name: name itself when
  // it holds a "/", else the first executable file of that name on $PATH;
  // "" when there is none.
  [[nodiscard]] virtual std::string findProgram(std::string_view name) = 0;
  // A variable of the environment programs inherit, if set.
  [[nodiscard]] virtual std::optional<std::string> environmentValue(std::string_view name) = 0;
  // Whether the program (its host path) runs as a DOS program, whose output
  // is then code page 437.
  [[nodiscard]] virtual bool isDosProgram(const std::string& program) = 0;

  // Gets ready for a coming runList() whose first program is this one (its
  // host path): what that run needs may start ahead and wait, and whatever
  // was readied for another kind of program ends.
  virtual void prepareFor(const std::string& program) { (void)program; }
};

// How one command of a list run in turn went: its status, and whether kaven
// received an interrupt while it ran.
struct TurnEnd {
  int status = child_status::kNotStarted;
  bool interrupted = false;
};

// A list run one command after the other through runOne, until the
// observer stops it or kaven is interrupted; for runners that start one
// program at a time.
void RunInTurn(std::span<const Command> commands, RunObserver& observer,
               const std::function<TurnEnd(const Command&)>& runOne);

// The words of a tail typed as one text (after the program's name on a
// command line): each piece between blanks, switches and separators that
// looks like a DOS path is a path word, the rest text.
std::vector<Word> WordsOfText(std::string_view text);

// A native program's argument vector: each text word split at blanks, tabs
// and NUL bytes (a NUL cannot stand inside an argument), each path word
// whole; words with nothing between them make one argument.
std::vector<std::string> ArgumentsOf(std::span<const Word> words);

}  // namespace kaven::programs
