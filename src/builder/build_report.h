// What a build tells while it runs, and how it ended.  The build reports;
// what follows (the main screen, the end of the program, its exit code) the
// front end decides.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "host/text_output.h"

namespace kaven {

// How a build ended.
enum class BuildResult {
  Built,         // the program was linked
  CompiledOnly,  // every module compiled, and no link was asked for
  Refused,       // a check failed before any tool ran
  Failed,        // a tool failed, or the response file could not be written
  // kaven itself received an interrupt (Ctrl+C, or SIGINT sent to it)
  // while its tools ran; a compiler ended by an interrupt that kaven never
  // received is Failed.
  Interrupted,
};

// Whether the build did what was asked of it.
inline bool WentWell(BuildResult result) {
  return result == BuildResult::Built || result == BuildResult::CompiledOnly;
}
// Whether it failed once its tools were under way: their screens and the
// status line that tells of the failure then cover the main screen.
inline bool FailedUnderWay(BuildResult result) {
  return result == BuildResult::Failed || result == BuildResult::Interrupted;
}

// A failure as a build tells it, with what it is about.
struct BuildFailure {
  enum class Kind {
    Check,                  // a check before any tool: subject is its text
    CompileErrors,          // the compiler ended with errors or after a critical error
    CompilerResident,       // the compiler stayed resident (or ended another way)
    CompilerNotStarted,     // the compiler could not be started
    Interrupted,            // ended by Ctrl+C or Ctrl+Break, or kaven was
    ResponseFileUnwritten,  // subject is the message of the error that spoiled it
    LinkFailed,             // the linker ended with a status other than 0
  };
  Kind kind = Kind::Check;
  // The text of a check, the module (upper-cased) a compiler failed on, or
  // the message of an error.
  std::string subject;
  // The host path of the module's source, when a compile failed.
  std::string source = {};
};

// The text of a compiler that could not be started for module.
inline std::string NotStartedText(std::string_view module) {
  return "Could not start BC.EXE for " + std::string(module);
}

// A module's compile as the build tells it: the entry as the module list
// names it, and its place among the compiles of the build (number from 1,
// of count).
struct ModuleTurn {
  std::string_view entry;
  std::size_t number = 1;
  std::size_t count = 1;
};

// Where a build tells what happens, in the order it happens.  Nothing of a
// build runs after it told of a failure but the end.
class BuildReport {
 public:
  virtual ~BuildReport() = default;

  // The checks went well: the tools are about to run.
  virtual void toolsStarting() = 0;
  // A module's compile, in list order.
  virtual void moduleStarted(const ModuleTurn& turn) = 0;
  // What a tool wrote into a pipe: the module shown last, or the link; a
  // DOS tool's text or a native one's bytes.
  virtual void output(std::string_view text, host::ChildText kind) = 0;
  // The linker is about to start.
  virtual void linkStarted() = 0;
  // Another build in this directory holds the response file: this one
  // waits until it is done.
  virtual void waitingForResponseFile() = 0;
  // The build failed; only the end follows.
  virtual void failed(const BuildFailure& failure) = 0;
  // The build is over.
  virtual void ended(BuildResult result) = 0;
};

}  // namespace kaven
