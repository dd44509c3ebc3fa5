// Native programs side by side: output kept apart, how many run at once,
// the command that waits for all before it, and how a run stops.
#include "programs/native_runs.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "host/processes.h"
#include "host/files/posix_file_system.h"
#include "host/files/posix_host_files.h"
#include "programs/dos_run.h"
#include "programs/host_runner.h"
#include "support/heard_run.h"
#include "support/process_gone.h"
#include "support/real_programs.h"
#include "support/scripted_processes.h"
#include "support/temp_dir.h"

namespace kaven::programs {
namespace {

using host::EndedBySignal;

// What the list told, in the order it told it.
struct Recorder : RunObserver {
  std::vector<std::size_t> started;
  std::map<std::size_t, std::string> texts;
  std::map<std::size_t, int> statuses;
  std::vector<std::size_t> endOrder;
  bool stopOnFailure = true;

  void starting(std::size_t i) override { started.push_back(i); }
  void output(std::size_t i, std::string_view text) override { texts[i] += text; }
  bool ended(std::size_t i, int status) override {
    EXPECT_FALSE(statuses.contains(i)) << i << " ended twice";
    statuses[i] = status;
    endOrder.push_back(i);
    return !stopOnFailure || status == 0;
  }
  void interrupted() override { ++interrupts; }
  int interrupts = 0;
};

struct ParallelRuns : ::testing::Test {
  test::TempDir dir;
  Recorder seen;

  std::string path(std::string_view name) const { return (dir.path() / name).string(); }
  // /bin/sh running a script of the directory with its arguments.
  Command sh(std::string_view body, std::string_view arguments = "", bool afterAll = false) {
    const std::string name = "s" + std::to_string(scripts_++) + ".sh";
    dir.write(name, "cd '" + dir.path().string() + "'\n" + std::string(body));
    Command command{"/bin/sh", WordsOfText(path(name) + " " + std::string(arguments))};
    command.afterAll = afterAll;
    return command;
  }
  void run(const std::vector<Command>& commands, int jobs) {
    test::RealPrograms real;
    real.programs.runList(commands, {.jobs = jobs, .keepOutputApart = true}, seen);
  }

 private:
  int scripts_ = 0;
};

// Each command's standard output and standard error reach the observer as
// its own, however the writes of the children interleave in time.
TEST_F(ParallelRuns, EachCommandsOutputIsKeptApart) {
  const std::string body =
      "for i in 1 2 3; do echo \"$1 out $i\"; echo \"$1 err $i\" >&2; sleep 0.02; done\n"
      "exit $2\n";
  std::vector<Command> commands;
  for (int i = 0; i < 4; ++i)
    commands.push_back(sh(body, "M" + std::to_string(i) + " " + std::to_string(i == 2 ? 7 : 0)));
  seen.stopOnFailure = false;
  run(commands, 4);
  EXPECT_EQ(seen.started, (std::vector<std::size_t>{0, 1, 2, 3}));
  for (std::size_t i = 0; i < 4; ++i) {
    const std::string m = "M" + std::to_string(i);
    std::string want;
    for (int k = 1; k <= 3; ++k)
      want += m + " out " + std::to_string(k) + "\n" + m + " err " + std::to_string(k) + "\n";
    EXPECT_EQ(seen.texts[i], want) << i;
    EXPECT_EQ(seen.statuses[i], i == 2 ? 7 : 0) << i;
  }
}

// Three commands that each wait until all three are running end well only
// when they run at once; with two jobs no more than two ever run together.
TEST_F(ParallelRuns, UpToJobsCommandsRunAtOnce) {
  const std::string meet =
      "touch \"$1.here\"; n=0\n"
      "while [ $(ls *.here | wc -l) -lt 3 ]; do n=$((n+1)); [ $n -gt 200 ] && exit 1; sleep 0.02; "
      "done\nexit 0\n";
  run({sh(meet, "a"), sh(meet, "b"), sh(meet, "c")}, 3);
  EXPECT_EQ(seen.statuses, (std::map<std::size_t, int>{{0, 0}, {1, 0}, {2, 0}}));

  const std::string count =
      "touch \"$1.run\"; ls *.run | wc -l > \"$1.count\"; sleep 0.2; rm \"$1.run\"\n";
  seen = {};
  run({sh(count, "p"), sh(count, "q"), sh(count, "r"), sh(count, "s")}, 2);
  int most = 0;
  for (const char* name : {"p", "q", "r", "s"}) {
    const int together = std::stoi(dir.read(std::string(name) + ".count"));
    EXPECT_LE(together, 2) << name;
    most = std::max(most, together);
  }
  EXPECT_EQ(most, 2);
  EXPECT_EQ(seen.started, (std::vector<std::size_t>{0, 1, 2, 3}));
}

// The link: it starts once every command before it has ended, and only if
// each ended with 0.
TEST_F(ParallelRuns, ACommandAfterAllWaitsForEveryOneBeforeIt) {
  const std::string slow = "sleep 0.$2; touch \"$1.done\"\n";
  const Command link = sh("[ -e a.done ] && [ -e b.done ] && [ -e c.done ]\n", "", true);
  run({sh(slow, "a 3"), sh(slow, "b 1"), sh(slow, "c 2"), link}, 8);
  EXPECT_EQ(seen.statuses, (std::map<std::size_t, int>{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
  EXPECT_EQ(seen.endOrder.back(), 3u);

  seen = {};
  seen.stopOnFailure = false;  // the observer would go on: the link still does not start
  run({sh("exit 0\n"), sh("exit 2\n"), link}, 8);
  EXPECT_EQ(seen.started, (std::vector<std::size_t>{0, 1}));
}

// After a failure the observer stops the run: nothing more starts, what
// runs finishes and is told.  A program that cannot start is -1.
TEST_F(ParallelRuns, AStoppedRunStartsNothingMoreAndWaitsForWhatRuns) {
  run({sh("sleep 0.3; echo slow; exit 0\n"), sh("exit 4\n"), sh("touch never\n"),
       sh("touch never\n")},
      2);
  EXPECT_EQ(seen.started, (std::vector<std::size_t>{0, 1}));
  EXPECT_EQ(seen.statuses, (std::map<std::size_t, int>{{0, 0}, {1, 4}}));
  EXPECT_EQ(seen.texts[0], "slow\n");
  EXPECT_FALSE(dir.exists("never"));

  seen = {};
  seen.stopOnFailure = false;
  run({{path("missing"), {}}, sh("echo ran\n")}, 2);
  EXPECT_EQ(seen.statuses, (std::map<std::size_t, int>{{0, -1}, {1, 0}}));
  EXPECT_EQ(seen.texts[1], "ran\n");
}

// An interrupt key ends every running child, however long it would have
// run, and nothing more starts; kaven itself goes on.
TEST_F(ParallelRuns, AnInterruptEndsEveryRunningChild) {
  seen.stopOnFailure = false;
  run({sh("exec sleep 5\n"), sh("exec sleep 5\n"), sh("sleep 0.2; kill -INT $PPID; exec sleep 5\n"),
       sh("touch never\n")},
      3);
  EXPECT_EQ(seen.statuses, (std::map<std::size_t, int>{{0, 256}, {1, 256}, {2, 256}}));
  EXPECT_FALSE(dir.exists("never"));
}

// SIGTERM reaches every child; once all have ended, kaven is to end too.
TEST_F(ParallelRuns, AnEndSignalIsPassedToEveryChildAndEndsTheRun) {
  seen.stopOnFailure = false;
  int signal = 0;
  try {
    run({sh("exec sleep 5\n"), sh("sleep 0.2; kill -TERM $PPID; exec sleep 5\n"),
         sh("touch never\n")},
        2);
  } catch (const EndedBySignal& ended) {
    signal = ended.signal;
  }
  EXPECT_EQ(signal, SIGTERM);
  EXPECT_EQ(seen.statuses, (std::map<std::size_t, int>{{0, 512}, {1, 512}}));
  EXPECT_FALSE(dir.exists("never"));
}

// kaven killed outright (SIGKILL: nothing is passed on) takes its children
// with it, alone or side by side.
TEST_F(ParallelRuns, NoChildOutlivesKavenKilledOutright) {
  for (const bool alone : {true, false}) {
    SCOPED_TRACE(alone ? "alone" : "side by side");
    const std::string pid = alone ? "alone.pid" : "beside.pid";
    const Command child = sh("echo $$ > p.tmp; mv p.tmp " + pid + "; exec sleep 60\n");
    const pid_t kaven = fork();
    if (kaven == 0) {
      test::RealPrograms real;
      if (alone) real.programs.run(child);
      else real.programs.runList(std::vector<Command>{child}, {.jobs = 2}, seen);
      _exit(0);
    }
    for (int tries = 0; tries < 1000 && !dir.exists(pid); ++tries)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    kill(kaven, SIGKILL);
    int status = 0;
    while (waitpid(kaven, &status, 0) < 0) {
    }
    ASSERT_TRUE(dir.exists(pid));
    EXPECT_TRUE(test::EndsSoon(std::stoi(dir.read(pid))));
  }
}

// A child that outlives the signal that ends kaven (passed on to it) gets
// SIGKILL once its grace of 2 s is over, alone or beside others; nothing
// more starts, and then kaven is to end.
TEST(NativeRunsScripted, AChildThatOutlivesAnEndingSignalIsKilledAfterItsGrace) {
  const auto killedAfterGrace = [](test::ScriptedProcesses& processes) {
    const auto at = [&](const std::string& line) {
      return std::find(processes.log.begin(), processes.log.end(), line) - processes.log.begin();
    };
    EXPECT_LT(at("signal /tools/cc terminate"), at("signal /tools/cc kill"));
    EXPECT_GE(processes.waits, 2 + 20) << "100 ms waits once the grace runs";
    EXPECT_EQ(at("start /tools/quick"), static_cast<std::ptrdiff_t>(processes.log.size()));
  };
  {
    test::ScriptedProcesses processes;
    processes.program("/tools/cc").hang().ignoreTerminate();
    processes.endSignalAt(2, SIGTERM);
    EXPECT_THROW(static_cast<void>(RunNativeAlone(processes, {"/tools/cc", {}})), EndedBySignal);
    killedAfterGrace(processes);
  }
  test::ScriptedProcesses processes;
  processes.program("/tools/cc").hang().ignoreTerminate();
  processes.program("/tools/quick");
  processes.endSignalAt(2, SIGTERM);
  Recorder seen;
  seen.stopOnFailure = false;
  EXPECT_THROW(
      RunSideBySide(processes, std::vector<Command>{{"/tools/cc", {}}, {"/tools/quick", {}}}, 1,
                    seen),
      EndedBySignal);
  EXPECT_EQ(seen.statuses, (std::map<std::size_t, int>{{0, 512}}));
  killedAfterGrace(processes);
}

// A child that ends by the very signal that ends kaven, passed on to it in
// the wait that tells of the signal, ends kaven too, alone or beside
// others; one that runs long without a signal is never cut short.
TEST(NativeRunsScripted, OnlyASignalThatEndsKavenEndsItsChildren) {
  for (const bool alone : {true, false}) {
    SCOPED_TRACE(alone ? "alone" : "side by side");
    const auto run = [alone](test::ScriptedProcesses& processes) {
      if (alone) return RunNativeAlone(processes, {"/tools/cc", {}}).status;
      Recorder seen;
      RunSideBySide(processes, std::vector<Command>{{"/tools/cc", {}}}, 2, seen);
      return seen.statuses.at(0);
    };
    test::ScriptedProcesses ended;
    ended.program("/tools/cc").hang();
    ended.endSignalAt(1, SIGTERM);
    EXPECT_THROW(run(ended), EndedBySignal);
    EXPECT_EQ(ended.log, test::Events({"start /tools/cc", "signal /tools/cc terminate",
                                       "end /tools/cc signalled"}));

    test::ScriptedProcesses slow;
    slow.program("/tools/cc").takes(30).exits(3);
    EXPECT_EQ(run(slow), 3);
    EXPECT_EQ(slow.log, test::Events({"start /tools/cc", "end /tools/cc 3"}));
  }
}

// kaven interrupted while native children run, one at a time or side by
// side: the observer hears of it before their ends, also when a child
// ignores it and ends with 0, and nothing more starts.  The terminal's key
// reaches the children itself; an interrupt sent to kaven alone (kill -INT)
// is passed on to each; either way each child has it once.
TEST(NativeRunsScripted, AnInterruptOfKavenIsToldAndStartsNothingMore) {
  for (const int jobs : {1, 2}) {
    for (const bool sent : {false, true}) {
      SCOPED_TRACE(testing::Message() << jobs << (sent ? " sent" : " from the terminal"));
      test::ScriptedProcesses processes;
      processes.program("/tools/deaf").takes(4).ignoreInterrupt();
      processes.program("/tools/cc").takes(4);
      processes.program("/tools/never");
      if (sent) processes.sentInterruptAt(2);
      else processes.interruptAt(2);
      std::vector<Command> commands = {{"/tools/deaf", {}}, {"/tools/never", {}}};
      if (jobs == 2) commands.insert(commands.begin() + 1, {"/tools/cc", {}});
      host::PosixHostFiles files;
      host::PosixFileSystem dos;
      HostProgramRunner runner({processes, files, dos});
      test::HeardRun heard;
      runner.runList(commands, {.jobs = jobs}, heard);
      const auto expected =
          jobs == 1 ? test::Events({"start 0", "interrupted", "end 0 0"})
                    : test::Events({"start 0", "start 1", "interrupted", "end 1 256", "end 0 0"});
      EXPECT_EQ(heard.events, expected);
      const auto interrupts = [&](const std::string& child) {
        return std::count(processes.log.begin(), processes.log.end(),
                          "signal " + child + " interrupt");
      };
      EXPECT_EQ(interrupts("/tools/deaf"), 1);
      EXPECT_EQ(interrupts("/tools/cc"), jobs == 2 ? 1 : 0);
      EXPECT_EQ(std::count(processes.log.begin(), processes.log.end(), "start /tools/never"), 0);
    }
  }
}

// A list of native programs run in turn minds kaven's signals once for
// all of them, not once for each.
TEST(NativeRunsScripted, ASerialListMindsSignalsOnce) {
  const std::vector<Command> commands = {{"/tools/a", {}}, {"/tools/b", {}}, {"/tools/c", {}}};
  host::PosixHostFiles files;
  host::PosixFileSystem dos;
  test::ScriptedProcesses processes;
  for (const Command& command : commands) processes.program(command.program);
  Recorder seen;
  HostProgramRunner({processes, files, dos}).runList(commands, {}, seen);
  EXPECT_EQ(seen.statuses, (std::map<std::size_t, int>{{0, 0}, {1, 0}, {2, 0}}));
  EXPECT_EQ(processes.scopes, 1);
}

// A list tells its DOS programs, which run their own way, from the native
// ones and from a program that cannot start at all.
TEST(ProgramsDispatch, DosProgramsAreToldFromNativeOnes) {
  test::TempDir dir;
  dir.write("DOS.EXE", "MZ\x90\x00");
  dir.write("native", "#!/bin/sh\n");
  const std::string dos = (dir.path() / "DOS.EXE").string();
  const std::string native = (dir.path() / "native").string();
  host::PosixHostFiles files;
  EXPECT_EQ(
      DosProgramsOf(files, std::vector<Command>{{native, {}}, {"", {}}, {dos, {}}, {native, {}}}),
      (std::vector<bool>{false, false, true, false}));
}

}  // namespace
}  // namespace kaven::programs
