// Native programs run alone as Linux processes: arguments, statuses,
// programs that cannot start, and the interrupt keys while a child runs.
#include "programs/host_runner.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "host/processes.h"
#include "support/forked.h"
#include "support/heard_run.h"
#include "support/real_programs.h"
#include "support/scripted_processes.h"
#include "support/short_dir.h"
#include "support/table.h"
#include "support/temp_dir.h"

namespace kaven::programs {
namespace {

using host::EndedBySignal;
using test::ChangeDir;
using test::InOwnProcessGroup;
using test::TempDir;

// The real runner, given a program and the argument text of its command.
struct Runner {
  test::RealPrograms real;
  int run(const std::string& program, std::string_view arguments) {
    return real.programs.run({program, WordsOfText(arguments)});
  }
};

constexpr const char* kShell = "/bin/sh";

// A directory of small shell scripts that the tests run as arguments of
// /bin/sh, or directly when made executable.
struct Scripts {
  TempDir dir;
  Runner runner;

  std::string path(std::string_view name) const { return (dir.path() / name).string(); }
  std::string add(std::string_view name, std::string_view body, bool executable = false) {
    dir.write(name, body);
    if (executable) chmod(path(name).c_str(), 0755);
    return path(name);
  }
  // Runs /bin/sh on a script with the rest of the argument text.
  int sh(std::string_view script, std::string_view rest = "") {
    return runner.run(kShell, path(script) + " " + std::string(rest));
  }
  // A script that writes $0 and each of its arguments in brackets to
  // name.out, then ends with exit code 3.
  std::string addEcho(std::string_view name, bool executable = false) {
    const std::string out = path(std::string(name) + ".out");
    return add(name,
               "#!/bin/sh\n"
               "{ printf '%s:' \"$0\"; for a; do printf '[%s]' \"$a\"; done; } > '" +
                   out + "'\nexit 3\n",
               executable);
  }
  std::string output(std::string_view name) const { return dir.read(std::string(name) + ".out"); }
};

TEST(NativeRun, ExitCodesComeBackAsTheyAre) {
  Scripts s;
  Runner runner;
  EXPECT_EQ(runner.run("/bin/true", ""), 0);
  EXPECT_EQ(runner.run("/bin/false", ""), 1);
  s.add("exit.sh", "exit \"$1\"\n");
  for (int code : {0, 1, 2, 50, 255}) EXPECT_EQ(s.sh("exit.sh", std::to_string(code)), code);
}

TEST(NativeRun, AnInterruptGivesTypeOneAnyOtherSignalTypeTwo) {
  Scripts s;
  // The child must start with default dispositions: were SIGINT or SIGQUIT
  // still ignored as in kaven while it runs, the shell would survive its own
  // kill and end with 0.
  s.add("signal.sh", "ulimit -c 0\nkill -\"$1\" $$\nexit 0\n");
  EXPECT_EQ(s.sh("signal.sh", "INT"), 256);
  EXPECT_EQ(s.sh("signal.sh", "QUIT"), 256);
  EXPECT_EQ(s.sh("signal.sh", "TERM"), 512);
  EXPECT_EQ(s.sh("signal.sh", "KILL"), 512);
  EXPECT_EQ(s.sh("signal.sh", "USR1"), 512);
}

TEST(NativeRun, AProgramThatCannotStartGivesMinusOne) {
  Scripts s;
  s.add("plain.txt", "not a program\n");  // no execute permission
  s.add("noexec", "\x01\x02\x03 neither a script nor an executable\n", true);
  s.dir.write("subdir/keep", "");
  EXPECT_EQ(s.runner.run(s.path("missing"), ""), -1);
  EXPECT_EQ(s.runner.run(s.path("missing/deeper"), ""), -1);
  EXPECT_EQ(s.runner.run(s.path("plain.txt"), ""), -1);
  EXPECT_EQ(s.runner.run(s.path("noexec"), ""), -1);
  EXPECT_EQ(s.runner.run(s.path("subdir"), ""), -1);
  EXPECT_EQ(s.runner.run("", ""), -1);
  EXPECT_EQ(s.runner.run(std::string("/bin/true\0x", 11), ""), -1);
}

struct WordsCase {
  const char* arguments;
  const char* words;
};

TEST(NativeRun, TheArgumentTextIsSplitIntoWordsAndPassedUnchanged) {
  const WordsCase cases[] = {
      {"", ""},
      {"@linktemp", "[@linktemp]"},
      {"C:\\SRC\\PROG.BAS/O /E;", "[C:\\SRC\\PROG.BAS/O][/E;]"},
      {" two  blanks\tand\t\ttabs ", "[two][blanks][and][tabs]"},
      {"\"quoted words\" $HOME *.BAS >out", "[\"quoted][words\"][$HOME][*.BAS][>out]"},
      {std::string_view("a\0b", 3).data(), "[a]"},  // a C string ends at the NUL
  };
  Scripts s;
  const std::string echo = s.addEcho("echo", true);
  for (const WordsCase& c : cases) {
    SCOPED_TRACE(c.arguments);
    EXPECT_EQ(s.runner.run(echo, c.arguments), 3);
    EXPECT_EQ(s.output("echo"), echo + ":" + c.words);
  }
  // A NUL byte inside the text separates words.
  EXPECT_EQ(s.runner.run(echo, std::string_view("a\0b", 3)), 3);
  EXPECT_EQ(s.output("echo"), echo + ":[a][b]");
}

TEST(NativeRun, ARelativeProgramIsStartedUnderItsFullPath) {
  Scripts s;
  s.addEcho("here", true);
  s.dir.write("tools/keep", "");
  const std::string inTools = s.addEcho("tools/there", true);
  const ChangeDir into(s.dir.path());
  EXPECT_EQ(s.runner.run("here", "x"), 3);
  EXPECT_EQ(s.output("here"), s.path("here") + ":[x]");
  EXPECT_EQ(s.runner.run("tools/there", ""), 3);
  EXPECT_EQ(s.output("tools/there"), inTools + ":");
  EXPECT_EQ(s.runner.run("missing", ""), -1);
}

TEST(NativeRun, TheChildInheritsTheEnvironment) {
  Scripts s;
  const std::string out = s.path("env.out");
  s.add("env.sh", "printf '%s' \"$KAVEN_RUNNER_PROBE\" > '" + out + "'\n");
  setenv("KAVEN_RUNNER_PROBE", "C:\\TOOLS value", 1);
  EXPECT_EQ(s.sh("env.sh"), 0);
  unsetenv("KAVEN_RUNNER_PROBE");
  EXPECT_EQ(s.dir.read("env.out"), "C:\\TOOLS value");
}

volatile sig_atomic_t caught = 0;
void Count(int) { caught = caught + 1; }

void Catch(int signal) {
  struct sigaction action {};
  action.sa_handler = Count;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}
bool Caught(int signal) {
  struct sigaction action {};
  sigaction(signal, nullptr, &action);
  return action.sa_handler == Count;
}

TEST(NativeRun, AnInterruptToTheProcessGroupEndsTheChildOnly) {
  Scripts s;
  s.add("group.sh", "ulimit -c 0\nkill -\"$1\" 0\nexit 0\n");
  // Each check gives its own exit code, so that a failure says which.
  const int result = InOwnProcessGroup([&s] {
    Catch(SIGINT);
    Catch(SIGQUIT);
    if (s.sh("group.sh", "INT") != 256) return 10;
    if (s.sh("group.sh", "QUIT") != 256) return 11;
    if (caught != 0) return 12;                          // kaven ignored both
    if (!Caught(SIGINT) || !Caught(SIGQUIT)) return 13;  // and restored its handlers
    raise(SIGINT);
    return caught == 1 ? 0 : 14;
  });
  EXPECT_EQ(result, 0);
}

TEST(NativeRun, TheChildStartsWithAnEmptySignalMask) {
  Scripts s;
  s.add("term.sh", "kill -TERM $$\nexit 0\n");
  const int result = InOwnProcessGroup([&s] {
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGTERM);
    sigprocmask(SIG_BLOCK, &blocked, nullptr);
    return s.sh("term.sh") == 512 ? 0 : 10;
  });
  EXPECT_EQ(result, 0);
}

// An ending signal from outside is passed on to the child, which ends, and
// then ends kaven with it; one that kaven found ignored (SIGHUP under nohup)
// stays ignored, and the child goes on.
TEST(NativeRun, EndingSignalsReachTheChildUnlessIgnored) {
  Scripts s;
  s.add("usr1.sh", "trap 'exit 7' USR1\nkill -USR1 $PPID\nsleep 2 & wait\nexit 9\n");
  s.add("hup.sh", "trap 'exit 7' HUP\nkill -HUP $PPID\nsleep 0.3\nexit 9\n");
  const int result = InOwnProcessGroup([&s] {
    try {
      s.sh("usr1.sh");
      return 10;
    } catch (const EndedBySignal& ended) {
      if (ended.signal != SIGUSR1) return 11;
    }
    signal(SIGHUP, SIG_IGN);
    if (s.sh("hup.sh") != 9) return 12;
    struct sigaction now {};
    sigaction(SIGHUP, nullptr, &now);
    return now.sa_handler == SIG_IGN ? 0 : 13;
  });
  EXPECT_EQ(result, 0);
}

TEST(NativeRun, ASignalCaughtWhileWaitingDoesNotEndTheWait) {
  Scripts s;
  // kaven is surely in its wait when the signal comes: a resize of the
  // terminal, whose handler kaven keeps while a child runs.
  s.add("winch.sh", "sleep 0.2\nkill -WINCH $PPID\nsleep 0.2\nexit 9\n");
  const int result = InOwnProcessGroup([&s] {
    Catch(SIGWINCH);  // without SA_RESTART: the wait is interrupted
    if (s.sh("winch.sh") != 9) return 10;
    return caught == 1 ? 0 : 11;
  });
  EXPECT_EQ(result, 0);
}

// An interrupt kaven receives between two commands of a list, when no child
// runs, neither ends kaven nor is lost: it reaches the next command, and the
// list stops there.
TEST(NativeRun, AnInterruptBetweenTwoCommandsReachesTheNext) {
  Scripts s;
  s.add("quick.sh", "exit 0\n");
  s.add("slow.sh", "exec sleep 5\n");
  struct RaiseBetween : test::HeardRun {
    bool ended(std::size_t i, int status) override {
      if (i == 0) raise(SIGINT);
      return test::HeardRun::ended(i, status);
    }
  };
  const int result = InOwnProcessGroup([&s] {
    RaiseBetween heard;
    const std::vector<Command> commands = {{kShell, WordsOfText(s.path("quick.sh"))},
                                           {kShell, WordsOfText(s.path("slow.sh"))},
                                           {kShell, WordsOfText(s.path("quick.sh"))}};
    s.runner.real.programs.runList(commands, {}, heard);
    const auto expected =
        test::Events({"start 0", "end 0 0", "start 1", "interrupted", "end 1 256"});
    return heard.events == expected ? 0 : 10;
  });
  EXPECT_EQ(result, 0);
}

// The runner on the process double, and a DOS program on disk.
struct ScriptedRunner : ::testing::Test {
  test::ShortDir dir;
  test::ScriptedProcesses processes;
  host::PosixHostFiles files;
  host::PosixFileSystem dos;
  HostProgramRunner runner{{processes, files, dos},
                           {.dosbox = processes.dosbox, .tempRoot = dir.path().string()}};
  test::HeardRun heard;
  std::string dosProgram = dir.write("TOOL.EXE", test::kSmallestMz);
};

// The host takes a path only up to a NUL: "TOOL.EXE\0x" must not run
// TOOL.EXE, nor "cc\0x" cc.
TEST_F(ScriptedRunner, AProgramPathHoldingANulIsRefused) {
  processes.program("/tools/cc");
  for (const std::string& program : {dosProgram, std::string("/tools/cc")}) {
    SCOPED_TRACE(program);
    const std::string withNul = program + std::string("\0x", 2);
    EXPECT_EQ(runner.run({withNul, {}}), child_status::kNotStarted);
    EXPECT_EQ(runner.run({program, {}}), 0) << "the program itself runs";
    runner.runList(std::vector<Command>{{withNul, {}}}, {}, heard);
    EXPECT_EQ(heard.events, test::Events({"start 0", "end 0 -1"}));
    heard.events.clear();
  }
  std::vector<std::string> started;
  for (const std::string& line : processes.log)
    if (line.starts_with("start ")) started.push_back(line);
  EXPECT_EQ(started, test::Events({"start dosbox 0", "start /tools/cc"}));
}

// A native command of a list of one job at a time writes on kaven's own
// output, as alone; once the output is to be kept apart, or jobs run side
// by side, it comes through its pipe to the observer.
TEST_F(ScriptedRunner, AListsOutputIsPipedOnlyWhenKeptApartOrSideBySide) {
  struct Case {
    RunOptions options;
    bool piped;
  };
  test::ForEachRow<Case>(
      {{{.jobs = 1}, false}, {{.jobs = 1, .keepOutputApart = true}, true}, {{.jobs = 2}, true}},
      [&](const Case& c) {
        test::ScriptedProcesses fresh;
        fresh.program("/tools/cc").writes("compiled\n");
        HostProgramRunner on({fresh, files, dos});
        test::HeardRun seen;
        on.runList(std::vector<Command>{{"/tools/cc", {}}}, c.options, seen);
        EXPECT_EQ(seen.text[0], c.piped ? "compiled\n" : "");
        EXPECT_EQ(fresh.standardOutput, c.piped ? "" : "compiled\n");
      });
}

}  // namespace
}  // namespace kaven::programs
