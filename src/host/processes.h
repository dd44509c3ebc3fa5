// Child processes on the host: starting a program file, waiting for what
// its children do, signalling them.  Nothing here knows what a child is
// for; the programs layer above decides that.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kaven::host {

// Thrown when kaven is to end with a signal it held back while children ran;
// caught where the run began, which ends the program with that signal once
// everything has been unwound.
struct EndedBySignal {
  int signal;
};

// The signal an interrupt key sends (SIGINT), for ending with it.
inline constexpr int kInterruptSignal = 2;

// Which process group a child runs in.
enum class ChildGroup {
  // As the terminal's rules say: in kaven's own group wherever the
  // terminal's interrupt key reaches kaven, so that it reaches the child
  // too; in a group of its own where no terminal has kaven in its
  // foreground.
  TerminalRules,
  // Always in a group of its own, out of the terminal's reach.
  OwnGroup,
};

enum class ChildOutput {
  Inherit,  // kaven's standard output and standard error
  Pipe,     // both into a pipe, handed over by wait()
  File,     // both into ChildStart::outputFile, made anew
};

enum class ChildInput { Inherit, Null };

enum class ChildSignal { Interrupt, Terminate, Kill };

// How a child is started.  It starts with every signal at its default and
// none blocked.
struct ChildStart {
  std::string path;                    // an absolute host path; also argv[0]
  std::vector<std::string> arguments;  // argv[1..]
  std::string directory = {};          // where it starts; "" where kaven is
  ChildGroup group = ChildGroup::TerminalRules;
  ChildOutput output = ChildOutput::Inherit;
  std::string outputFile = {};
  ChildInput input = ChildInput::Inherit;
  // Variables set for the child over kaven's own environment.
  std::vector<std::pair<std::string, std::string>> environment = {};
  // The child gets SIGKILL should kaven end before it without passing a
  // signal on (kaven itself killed): also one that ignores SIGTERM.
  bool endsWithKaven = false;
  // It outlives the scope of children it was started in (a child kept
  // ready between runs): the scope's end leaves it running.
  bool kept = false;
};

// How a child ended.
struct ChildEnd {
  enum class Way {
    Exited,
    Interrupted,  // by SIGINT or SIGQUIT
    Signalled,    // by any other signal, or lost to the wait
  };
  Way way = Way::Exited;
  int code = 0;  // the exit code, when it exited
};

// What happened since the last wait.
struct ChildEvents {
  struct Output {
    int child;
    std::string bytes;
  };
  struct Ended {
    int child;
    ChildEnd end;
  };
  std::vector<Output> output;  // each child's before its end
  std::vector<Ended> ended;
  bool interrupted = false;  // SIGINT or SIGQUIT reached kaven
  int endSignal = 0;         // a signal that ends kaven arrived (and was passed on): its number
};

class Processes {
 public:
  virtual ~Processes() = default;

  // Between these (use ChildScope) kaven minds its signals for its children:
  // SIGINT and SIGQUIT are noted for wait() instead of ending kaven;
  // SIGTERM, SIGHUP and every other signal that would end kaven from
  // outside are passed on at once to every child (to its group where it has
  // one of its own, to kaven's group where the children share it), and
  // noted.  A signal found ignored stays ignored; the dispositions found are
  // put back at the end, after every child still running has been killed
  // and waited for.
  virtual void beginChildren() = 0;
  virtual void endChildren() = 0;

  // Starts the program; the child's number, or -1 when it could not be
  // started (missing, not executable, no program).
  virtual int start(const ChildStart& child) = 0;
  // Waits until a child writes or ends, a signal arrives, or limit has gone
  // by, and tells what happened.  A child that ended has been waited for.
  virtual ChildEvents wait(std::chrono::milliseconds limit) = 0;
  // Sends the signal to the child, or to its group when it has one of its
  // own.
  virtual void signal(int child, ChildSignal signal) = 0;
  // Whether the child still runs; one that has ended is waited for now.
  virtual bool running(int child) = 0;
  // Until the scope of children ends, a wait also ends as soon as a file in
  // the directory is made, written, renamed or removed; false when the host
  // cannot watch it (a wait then ends as before).
  virtual bool watchDirectory(const std::string& path) = 0;
  // Hands the interrupt the last wait told of on to a child it did not
  // reach: one in a group of its own, or any child when it was sent to
  // kaven alone (kill -INT) rather than by the terminal's key, which
  // reaches the children in the terminal's group itself.
  virtual void passInterrupt(int child) = 0;

  // The monotonic time that wait() limits are measured in.
  virtual std::chrono::steady_clock::time_point now() = 0;
  // A variable of the environment children inherit, if set.
  virtual std::optional<std::string> environmentValue(std::string_view name) = 0;
  // Whether the locale children inherit uses UTF-8.
  virtual bool localeIsUtf8() = 0;
  // Writes bytes, as they are, to the standard output children inherit.
  virtual void writeStandardOutput(std::string_view bytes) = 0;
};

// Minds kaven's signals for its children for the length of a scope.
class ChildScope {
 public:
  explicit ChildScope(Processes& processes) : processes_(processes) { processes_.beginChildren(); }
  ~ChildScope() { processes_.endChildren(); }
  ChildScope(const ChildScope&) = delete;
  ChildScope& operator=(const ChildScope&) = delete;

 private:
  Processes& processes_;
};

}  // namespace kaven::host
