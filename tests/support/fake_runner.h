// The stand-in for child programs: starts nothing, notes every run, and
// answers with the status the test sets (or the answer it installs).  A
// list runs one command after the other, as run() would; with outOfOrder
// and more than one job, as side by side, with the commands ending out of
// order.  Programs are found in the real file system, on the PATH of an
// environment of its own.
#pragma once

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/files/posix_host_files.h"
#include "programs/program_runner.h"
#include "programs/program_search.h"

namespace kaven::test {

class FakeRunner : public programs::ProgramRunner {
 public:
  struct Run {
    std::string program;
    std::string arguments;  // the words as one DOS text
    std::vector<programs::Word> words;
    // The program's file name: "BC.EXE", "LINK.EXE", ...
    std::string tool() const { return std::filesystem::path(program).filename().string(); }
  };
  std::vector<Run> runs;
  // The commands of every list, in the order the lists came.
  std::vector<std::vector<programs::Command>> lists;
  std::vector<programs::RunOptions> listOptions;  // and the options of each
  int status = 0;
  // Called as each program starts, before its status is taken.
  std::function<void(const Run&)> onRun;
  // When set, gives the status of each run in place of status.
  std::function<int(const Run&)> answer;
  // When set, whether kaven receives an interrupt while the run goes, which
  // a list tells its observer before the run's end.
  std::function<bool(const Run&)> interrupts;
  // A list of jobs > 1 starts up to jobs commands in list order (each a
  // run(), so noted as it starts) and ends the one started last first; a
  // command marked afterAll starts only when nothing runs and every earlier
  // one ended with 0.
  bool outOfOrder = false;
  // When set, such a list leaves out the commands it names (by their place
  // in the list): never started, never told, as a runner stopped by a
  // failure elsewhere may leave them; a command marked afterAll then does
  // not start.
  std::function<bool(std::size_t)> leavesOut;
  // What each run writes, handed to the observer in two pieces before the
  // run ends when the list keeps output apart.
  std::function<std::string(const Run&)> writes;
  // The most commands that ran at once in a list.
  std::size_t mostAtOnce = 0;
  // Whether a program (by its path) is a DOS program; none is unless set.
  std::function<bool(const std::string&)> dosProgram;
  // The environment programs inherit: none of the test's own.
  std::map<std::string, std::string, std::less<>> environment;

  int run(const programs::Command& command) override {
    runs.push_back({command.program, command.tail(), command.words});
    const Run& started = runs.back();
    if (onRun) onRun(started);
    return answer ? answer(started) : status;
  }
  void runList(std::span<const programs::Command> commands, const programs::RunOptions& options,
               programs::RunObserver& observer) override {
    lists.emplace_back(commands.begin(), commands.end());
    listOptions.push_back(options);
    if (outOfOrder && options.jobs > 1) RunOutOfOrder(commands, options, observer);
    else
      programs::RunInTurn(commands, observer, [this](const programs::Command& command) {
        const int status = run(command);
        return programs::TurnEnd{status, interrupts && interrupts(runs.back())};
      });
  }
  // A bare name is found on the PATH of environment alone: nowhere without
  // one.
  std::string findProgram(std::string_view name) override {
    const std::optional<std::string> searchPath = environmentValue("PATH");
    if (!searchPath && name.find('/') == std::string_view::npos) return "";
    return programs::FindProgram(files_, searchPath, name);
  }
  bool isDosProgram(const std::string& program) override {
    return dosProgram && dosProgram(program);
  }
  std::optional<std::string> environmentValue(std::string_view name) override {
    const auto found = environment.find(name);
    if (found == environment.end()) return std::nullopt;
    return found->second;
  }

 private:
  host::PosixHostFiles files_;
  struct Started {
    std::size_t index;
    int status;
    std::string text;
  };

  void RunOutOfOrder(std::span<const programs::Command> commands,
                     const programs::RunOptions& options, programs::RunObserver& observer) {
    std::vector<Started> running;
    std::size_t next = 0;
    bool stopped = false, allWell = true;
    for (;;) {
      while (!stopped && next < commands.size() &&
             running.size() < static_cast<std::size_t>(options.jobs)) {
        const programs::Command& command = commands[next];
        if (command.afterAll && !running.empty()) break;
        if (command.afterAll && !allWell) stopped = true;
        if (stopped) break;
        if (leavesOut && leavesOut(next)) {
          allWell = false;
          ++next;
          continue;
        }
        observer.starting(next);
        const int result = run(command);
        running.push_back({next++, result, writes ? writes(runs.back()) : std::string()});
        mostAtOnce = std::max(mostAtOnce, running.size());
        if (interrupts && interrupts(runs.back())) {
          observer.interrupted();
          stopped = true;
        }
      }
      if (running.empty()) return;
      const Started done = running.back();
      running.pop_back();
      if (options.keepOutputApart && !done.text.empty()) {
        const std::size_t half = done.text.size() / 2;
        observer.output(done.index, std::string_view(done.text).substr(0, half));
        observer.output(done.index, std::string_view(done.text).substr(half));
      }
      if (done.status != 0) allWell = false;
      if (!observer.ended(done.index, done.status)) stopped = true;
    }
  }
};

}  // namespace kaven::test
