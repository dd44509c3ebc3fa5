// The stand-in for child programs: starts nothing, notes every run, and
// answers with the status the test sets (or the answer it installs).  A
// batch runs one command after the other, as run() would.
#pragma once

#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/process_runner.h"

namespace kaven::test {

class FakeRunner : public host::ProcessRunner {
 public:
  struct Run {
    std::string program;
    std::string arguments;
    // The program's file name: "BC.EXE", "LINK.EXE", ...
    std::string tool() const { return std::filesystem::path(program).filename().string(); }
  };
  std::vector<Run> runs;
  // The commands of every batch, in the order the batches came.
  std::vector<std::vector<host::Command>> batches;
  int status = 0;
  // Called as each program starts, before its status is taken.
  std::function<void(const Run&)> onRun;
  // When set, gives the status of each run in place of status.
  std::function<int(const Run&)> answer;

  int run(const std::string& program, std::string_view arguments) override {
    runs.push_back({program, std::string(arguments)});
    const Run& started = runs.back();
    if (onRun) onRun(started);
    return answer ? answer(started) : status;
  }
  void runBatch(std::span<const host::Command> commands, const host::BatchOptions&,
                host::BatchObserver& observer) override {
    batches.emplace_back(commands.begin(), commands.end());
    host::RunInTurn(*this, commands, observer);
  }
};

}  // namespace kaven::test
