// Child programs as Linux processes, started directly, without a shell.
#pragma once

#include <string>
#include <string_view>

#include "host/process_runner.h"

namespace kaven::host {

// argv[0] is the program's full host path (a relative path is taken from the
// current directory), argv[1..] the words of the argument text, split at
// blanks, tabs and NUL bytes, so that no word is empty; the words are passed
// as they stand.  While the child runs, an interrupt key ends the child
// only, and SIGTERM or SIGHUP is passed on to it before kaven ends (see
// ChildSignals); the child starts with default dispositions for every
// signal and an empty signal mask.
class PosixProcessRunner : public ProcessRunner {
 public:
  int run(const std::string& program, std::string_view arguments) override;
  void runBatch(std::span<const Command> commands, const BatchOptions& options,
                BatchObserver& observer) override;
};

}  // namespace kaven::host
