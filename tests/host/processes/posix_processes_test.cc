// Child processes on Linux as the host starts them: where a child starts,
// what it gets, where its output goes, and that none outlives kaven.
#include "host/processes/posix_processes.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <thread>

#include "support/forked.h"
#include "support/process_gone.h"
#include "support/temp_dir.h"

namespace kaven::host {
namespace {

using std::chrono::milliseconds;

ChildStart Shell(const std::string& script) { return {"/bin/sh", {"-c", script}}; }

// The script, its output into a pipe.
ChildStart Piped(const std::string& script) {
  ChildStart child = Shell(script);
  child.output = ChildOutput::Pipe;
  return child;
}

// The same in the directory.
ChildStart PipedIn(const test::TempDir& dir, const std::string& script) {
  ChildStart child = Piped(script);
  child.directory = dir.path().string();
  return child;
}

// Waits for every child started to end; the output each wrote into its pipe.
std::map<int, std::string> WaitForAll(PosixProcesses& processes, int children,
                                      std::map<int, ChildEnd>& ends) {
  std::map<int, std::string> output;
  while (static_cast<int>(ends.size()) < children) {
    const ChildEvents events = processes.wait(milliseconds(1000));
    for (const auto& piece : events.output) output[piece.child] += piece.bytes;
    for (const auto& ended : events.ended) ends[ended.child] = ended.end;
  }
  return output;
}

TEST(PosixProcesses, TheChildStartsWhereAndWithWhatItIsTold) {
  test::TempDir dir;
  dir.write("work/keep", "");
  PosixProcesses processes;
  ChildScope scope(processes);
  ChildStart child = Shell("pwd; printf '%s|%s|' \"$KAVEN_PROBE\" \"$HOME\"; cat; exit 4");
  child.directory = (dir.path() / "work").string();
  child.environment = {{"KAVEN_PROBE", "set"}, {"HOME", "/nowhere"}};
  child.input = ChildInput::Null;
  child.output = ChildOutput::File;
  child.outputFile = (dir.path() / "log").string();
  ASSERT_GE(processes.start(child), 0);
  std::map<int, ChildEnd> ends;
  WaitForAll(processes, 1, ends);
  EXPECT_EQ(ends.begin()->second.way, ChildEnd::Way::Exited);
  EXPECT_EQ(ends.begin()->second.code, 4);
  EXPECT_EQ(dir.read("log"), (dir.path() / "work").string() + "\nset|/nowhere|");
}

// Each child's output reaches the wait as its own, all of it before its end.
TEST(PosixProcesses, PipedOutputComesWithEachChildAndBeforeItsEnd) {
  PosixProcesses processes;
  ChildScope scope(processes);
  ChildStart one = Shell("echo one; echo err >&2; exit 0");
  ChildStart two = Shell("sleep 0.1; echo two; kill -TERM $$");
  one.output = two.output = ChildOutput::Pipe;
  const int first = processes.start(one), second = processes.start(two);
  ASSERT_GE(first, 0);
  ASSERT_GE(second, 0);
  std::map<int, ChildEnd> ends;
  std::map<int, std::string> output = WaitForAll(processes, 2, ends);
  EXPECT_EQ(output[first], "one\nerr\n");
  EXPECT_EQ(output[second], "two\n");
  EXPECT_EQ(ends[second].way, ChildEnd::Way::Signalled);
  EXPECT_EQ(processes.start({"/nonexistent/program", {}}), -1);
}

// Waits until the file exists, some ten seconds at most.
void AwaitFile(const test::TempDir& dir, const std::string& name) {
  for (int tries = 0; tries < 1000 && !dir.exists(name); ++tries)
    std::this_thread::sleep_for(milliseconds(10));
}

// A script that first says its pid (see SaidPid), then goes on with rest.
std::string SayingItsPid(const std::string& rest) {
  return "echo $$ > p.tmp; mv p.tmp pid; " + rest;
}

// Waits until such a script has said its pid; the pid.
pid_t SaidPid(const test::TempDir& dir) {
  AwaitFile(dir, "pid");
  return std::stoi(dir.read("pid"));
}

// Runs body in a process of its own, with kaven's standard input open and
// then with it for the body to close; each time body answers 0.
void ForEachStandardInput(const std::function<int(bool inputClosed)>& body) {
  for (const bool inputClosed : {false, true}) {
    SCOPED_TRACE(inputClosed ? "no standard input" : "standard input");
    EXPECT_EQ(test::InOwnProcessGroup([&] { return body(inputClosed); }), 0);
  }
}

// How many waits of 300 ms each come in 300 ms: one where a wait waits for
// news (two, should one come meanwhile); more where something left unread
// ends each at once, or a wait looks again before its limit.  Without
// process descriptors (an old kernel) a wait looks again every 100 ms.
int WaitsOf300Ms(PosixProcesses& processes) {
  int waits = 0;
  const auto end = std::chrono::steady_clock::now() + milliseconds(300);
  for (; std::chrono::steady_clock::now() < end; ++waits) processes.wait(milliseconds(300));
  return waits;
}

int MostWaitsOf300Ms() {
  const int pidFd = static_cast<int>(::syscall(SYS_pidfd_open, ::getpid(), 0));
  if (pidFd < 0) return 4;
  ::close(pidFd);
  return 2;
}

// A child that has written and waits does not hold up the wait, which
// tells of another's end meanwhile: its pipe is read as far as it goes, and
// the rest comes later; so too where the pipe is kaven's descriptor 0 (its
// standard input closed).  Nothing stays open afterwards.
TEST(PosixProcesses, AWaitingChildsPipeHoldsUpNoWait) {
  ForEachStandardInput([](bool inputClosed) {
    test::TempDir dir;
    const int before = test::OpenDescriptors();
    {
      PosixProcesses processes;
      ChildScope scope(processes);
      if (inputClosed) ::close(0);
      const int first = processes.start(PipedIn(dir,
                                                "echo a; n=0; while [ ! -e go ] && [ $n -lt 500 ]; "
                                                "do n=$((n+1)); sleep 0.02; done; echo b"));
      const int second = processes.start(PipedIn(dir, "exit 3"));
      if (first < 0 || second < 0) return 10;
      std::map<int, ChildEnd> ends;
      std::map<int, std::string> output;
      for (int waits = 0; waits < 100 && (!ends.contains(second) || output[first].empty());
           ++waits) {
        const ChildEvents events = processes.wait(milliseconds(100));
        for (const auto& piece : events.output) output[piece.child] += piece.bytes;
        for (const auto& ended : events.ended) ends[ended.child] = ended.end;
      }
      if (ends.contains(first)) return 11;  // the waiting child ended first
      if (output[first] != "a\n") return 12;
      dir.write("go", "");
      for (const auto& [child, text] : WaitForAll(processes, 2, ends)) output[child] += text;
      if (output[first] != "a\nb\n" || ends[second].code != 3) return 13;
    }
    return test::OpenDescriptors() + (inputClosed ? 1 : 0) == before ? 0 : 14;
  });
}

// A wait ends when a child writes, not when its limit or the child's end
// comes.
TEST(PosixProcesses, AWaitEndsWhenAChildWrites) {
  PosixProcesses processes;
  ChildScope scope(processes);
  ASSERT_GE(processes.start(Piped("sleep 0.1; echo a; exec sleep 20")), 0);
  ChildEvents events;
  for (int tries = 0; tries < 3 && events.output.empty(); ++tries)
    events = processes.wait(milliseconds(60000));
  ASSERT_EQ(events.output.size(), 1u);
  EXPECT_EQ(events.output[0].bytes, "a\n");
  EXPECT_TRUE(events.ended.empty());
}

// A child that closes its output and runs on leaves no pipe to wake the
// waits: they wait for news.
TEST(PosixProcesses, AChildThatClosedItsOutputWakesNoWait) {
  PosixProcesses processes;
  ChildScope scope(processes);
  ASSERT_GE(processes.start(Piped("echo a; exec >&- 2>&- sleep 20")), 0);
  std::string output;
  for (int waits = 0; waits < 100 && output.empty(); ++waits)
    for (const auto& piece : processes.wait(milliseconds(100)).output) output += piece.bytes;
  EXPECT_EQ(output, "a\n");
  processes.wait(milliseconds(0));  // the pipe's end, should it come after its last bytes
  EXPECT_LE(WaitsOf300Ms(processes), MostWaitsOf300Ms());
}

// A child's end is watched also where kaven's standard input was (closed
// since): the waits wait for news.
TEST(PosixProcesses, AChildsEndIsWatchedInThePlaceOfStandardInput) {
  const int result = test::InOwnProcessGroup([] {
    PosixProcesses processes;
    ChildScope scope(processes);
    ::close(0);
    if (processes.start(Shell("exec sleep 20")) < 0) return 10;
    return WaitsOf300Ms(processes) <= MostWaitsOf300Ms() ? 0 : 11;
  });
  EXPECT_EQ(result, 0);
}

// A child that left a program behind holding its pipe is told as ended, its
// output with it, while the program goes on; and its pipe is closed all the
// same.
TEST(PosixProcesses, AProgramLeftBehindHoldsUpNoChildsEnd) {
  test::TempDir dir;
  const int before = test::OpenDescriptors();
  std::map<int, ChildEnd> ends;
  {
    PosixProcesses processes;
    ChildScope scope(processes);
    ASSERT_GE(
        processes.start(PipedIn(dir, "sleep 60 & echo $! > p.tmp; mv p.tmp started; echo done")),
        0);
    EXPECT_EQ(WaitForAll(processes, 1, ends).begin()->second, "done\n");
  }
  EXPECT_EQ(ends.begin()->second.code, 0);
  const pid_t started = std::stoi(dir.read("started"));
  EXPECT_EQ(::kill(started, 0), 0) << "still running";
  ::kill(started, SIGKILL);
  EXPECT_EQ(test::OpenDescriptors(), before);
}

// Children still running when their scope ends (an exception unwinds the
// run) are killed and waited for, their pipes closed; the next scope knows
// nothing of them.
TEST(PosixProcesses, ChildrenLeftRunningAreEndedWithTheirScope) {
  test::TempDir dir;
  const int before = test::OpenDescriptors();
  PosixProcesses processes;
  pid_t left = 0;
  {
    ChildScope scope(processes);
    ASSERT_GE(processes.start(PipedIn(dir, SayingItsPid("exec sleep 600"))), 0);
    left = SaidPid(dir);
  }
  EXPECT_NE(::kill(left, 0), 0) << "not even a zombie is left";
  EXPECT_EQ(test::OpenDescriptors(), before);
  ChildScope scope(processes);
  const int next = processes.start(Shell("exit 2"));
  std::map<int, ChildEnd> ends;
  WaitForAll(processes, 1, ends);
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends.begin()->first, next);
  EXPECT_EQ(ends.begin()->second.code, 2);
}

// Runs body in a forked process whose standard output is the file at path.
int WithOutputTo(const std::string& path, const std::function<int()>& body) {
  std::fflush(stdout);  // the test's own, not the forked process's
  return test::InOwnProcessGroup([&] {
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (file < 0 || ::dup2(file, 1) < 0) return 100;
    return body();
  });
}

// What kaven wrote through the C library, still in its buffer, reaches the
// output before a child's and before bytes written past the library.
TEST(PosixProcesses, KavensOwnOutputComesFirst) {
  test::TempDir dir;
  const int result = WithOutputTo((dir.path() / "out").string(), [] {
    PosixProcesses processes;
    ChildScope scope(processes);
    std::fputs("kaven ", stdout);
    if (processes.start(Shell("printf 'child '")) < 0) return 10;
    std::map<int, ChildEnd> ends;
    WaitForAll(processes, 1, ends);
    std::fputs("again ", stdout);
    processes.writeStandardOutput("bytes");
    return 0;
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(dir.read("out"), "kaven child again bytes");
}

// A child kaven started while SIGCHLD was ignored (a parent that ignores it
// passes that on) is still waited for: its exit code is known.
TEST(PosixProcesses, AChildsEndIsKnownThoughSigchldWasIgnored) {
  const int result = test::InOwnProcessGroup([] {
    ::signal(SIGCHLD, SIG_IGN);
    {
      PosixProcesses processes;
      ChildScope scope(processes);
      if (processes.start(Shell("exit 4")) < 0) return 10;
      std::map<int, ChildEnd> ends;
      WaitForAll(processes, 1, ends);
      const ChildEnd end = ends.begin()->second;
      if (end.way != ChildEnd::Way::Exited || end.code != 4) return 11;
    }
    struct sigaction now {};
    ::sigaction(SIGCHLD, nullptr, &now);
    return now.sa_handler == SIG_IGN ? 0 : 12;
  });
  EXPECT_EQ(result, 0);
}

// A script that ends with 7 on SIGTERM and with 5 on SIGINT, else with 9
// after some ten seconds, once it has said it is ready: its pid, its process
// group and the pid of a program it started (which ends on SIGTERM) in the
// file name of its directory.
ChildStart Trapping(const test::TempDir& dir, const std::string& name) {
  ChildStart child = Shell(
      "trap 'exit 7' TERM; trap 'exit 5' INT; sleep 60 & "
      "echo $$ $(cut -d' ' -f5 /proc/$$/stat) $! > " +
      name + ".tmp; mv " + name + ".tmp " + name +
      "; n=0; while [ $n -lt 500 ]; do n=$((n+1)); sleep 0.02; done; exit 9");
  child.directory = dir.path().string();
  child.output = ChildOutput::File;  // nothing left behind holds the test's output
  child.outputFile = "/dev/null";
  return child;
}

// What a trapping script said: its pid, its group, the program it started.
struct Said {
  pid_t pid = 0, group = 0, started = 0;
};

// Waits until the script has said it is ready, some ten seconds at most.
Said AwaitReady(const test::TempDir& dir, const std::string& name) {
  AwaitFile(dir, name);
  Said said;
  std::ifstream(dir.path() / name) >> said.pid >> said.group >> said.started;
  return said;
}

// Runs body for children in a group of their own, then in kaven's (kaven
// leading its group, as in an interactive shell), each time in a process of
// its own with its children minded and a fresh directory; each must answer
// expected.
void ForEachChildGroup(
    int expected,
    const std::function<int(PosixProcesses&, ChildGroup, const test::TempDir&)>& body) {
  for (const ChildGroup group : {ChildGroup::OwnGroup, ChildGroup::TerminalRules}) {
    SCOPED_TRACE(group == ChildGroup::OwnGroup ? "own groups" : "kaven's group");
    test::TempDir dir;
    EXPECT_EQ(test::InOwnProcessGroup([&] {
                PosixProcesses processes;
                ChildScope scope(processes);
                return body(processes, group, dir);
              }),
              expected);
  }
}

// The signal that ends kaven reaches every child still running, and what
// it started, in a group of its own or in kaven's (kaven leads its group, as
// in an interactive shell), however many children ended before: more than
// kaven can watch at once.
TEST(PosixProcesses, AnEndingSignalReachesEveryChildStillRunning) {
  ForEachChildGroup(0, [](PosixProcesses& processes, ChildGroup group, const test::TempDir& dir) {
    std::map<int, ChildEnd> ends;
    const auto start = [&](ChildStart child) {
      child.group = group;
      return processes.start(child);
    };
    for (int i = 0; i < 70; ++i) {
      if (start(Shell("exit 0")) < 0) return 10;
      WaitForAll(processes, i + 1, ends);
    }
    const int one = start(Trapping(dir, "one")), two = start(Trapping(dir, "two"));
    if (one < 0 || two < 0 || start(Shell("exit 0")) < 0) return 11;
    const Said said = AwaitReady(dir, "one");
    AwaitReady(dir, "two");
    while (ends.size() < 71) {
      for (const auto& ended : processes.wait(milliseconds(100)).ended)
        ends[ended.child] = ended.end;
    }
    ::raise(SIGTERM);
    WaitForAll(processes, 73, ends);
    if (ends[one].code != 7 || ends[two].code != 7) return 20 + ends[one].code + ends[two].code;
    const bool startedEnded = test::EndsSoon(said.started);
    ::kill(said.started, SIGKILL);
    return startedEnded ? 0 : 12;
  });
}

// An interrupt sent to kaven alone (kill -INT) reached no child: it is
// passed on, to the child's own group, or to the group it shares with kaven
// (which takes it for no new interrupt).
TEST(PosixProcesses, AnInterruptSentToKavenIsPassedOnToTheChild) {
  ForEachChildGroup(5, [](PosixProcesses& processes, ChildGroup group, const test::TempDir& dir) {
    ChildStart child = Trapping(dir, "ready");
    child.group = group;
    const int id = processes.start(child);
    if (id < 0) return 10;
    const Said said = AwaitReady(dir, "ready");
    // In a group of its own out of the terminal's reach, or in kaven's.
    if (said.group != (group == ChildGroup::OwnGroup ? said.pid : ::getpgrp())) return 12;
    test::SendFromOutside(SIGINT);
    int interrupts = 0;
    std::map<int, ChildEnd> ends;
    while (ends.empty()) {
      const ChildEvents events = processes.wait(milliseconds(100));
      if (events.interrupted) {
        ++interrupts;
        processes.passInterrupt(id);
      }
      for (const auto& ended : events.ended) ends[ended.child] = ended.end;
    }
    ::kill(said.started, SIGKILL);  // a program started in the background ignores SIGINT
    if (interrupts != 1) return 11;
    return ends[id].code;
  });
}

// The terminal's interrupt key reaches kaven's whole foreground group, and
// so a child in it: kaven passes that one on to no one.  A child in a group
// of its own is out of the key's reach: kaven passes it on.  Either way the
// child has it once.
TEST(PosixProcesses, TheTerminalsInterruptReachesAChildOnce) {
  for (const ChildGroup group : {ChildGroup::TerminalRules, ChildGroup::OwnGroup}) {
    SCOPED_TRACE(group == ChildGroup::OwnGroup ? "own group" : "kaven's group");
    test::TempDir dir;
    const int result = test::OnATerminalOfItsOwn([&dir, group](int keys) {
      PosixProcesses processes;
      ChildScope scope(processes);
      ChildStart child = Shell(
          "trap 'n=$((n+1)); echo $n > c.tmp; mv c.tmp count' INT; n=0; : > ready; "
          "while [ ! -e stop ]; do sleep 0.02; done; exit $n");
      child.directory = dir.path().string();
      child.group = group;
      const int id = processes.start(child);
      AwaitFile(dir, "ready");
      if (id < 0 || ::write(keys, "\x03", 1) != 1) return 101;
      bool interrupted = false;
      for (int waits = 0; waits < 100 && !interrupted; ++waits)
        interrupted = processes.wait(milliseconds(100)).interrupted;
      // The key's own, in kaven's group, is taken before kaven passes one on:
      // two so close would be one.
      if (group == ChildGroup::TerminalRules) AwaitFile(dir, "count");
      processes.passInterrupt(id);
      AwaitFile(dir, "count");
      dir.write("stop", "");
      std::map<int, ChildEnd> ends;
      WaitForAll(processes, 1, ends);
      return interrupted ? ends[id].code : 102;
    });
    EXPECT_EQ(result, 1) << "the interrupts the child had";
  }
}

// A child told to end with kaven ends when kaven is gone without passing
// anything on (SIGKILL), also one that ignores SIGTERM.
TEST(PosixProcesses, AChildThatEndsWithKavenDoesNotOutliveIt) {
  test::TempDir dir;
  const std::string pidFile = (dir.path() / "pid").string();
  const pid_t kaven = fork();
  if (kaven == 0) {
    PosixProcesses processes;
    processes.beginChildren();
    ChildStart child = Shell("trap '' TERM; echo $$ > '" + pidFile + "'; exec sleep 60");
    child.endsWithKaven = true;
    if (processes.start(child) < 0) _exit(1);
    for (int tries = 0; tries < 500 && dir.read("pid").empty(); ++tries)
      std::this_thread::sleep_for(milliseconds(10));
    kill(getpid(), SIGKILL);
  }
  int status = 0;
  while (waitpid(kaven, &status, 0) < 0) {
  }
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_TRUE(test::EndsSoon(std::stoi(dir.read("pid"))));
}

// A child kept past its scope runs on until kaven ends it, or until the
// processes go: none outlives them, not even as a zombie.
TEST(PosixProcesses, AKeptChildOutlivesItsScopeButNotTheProcesses) {
  test::TempDir dir;
  pid_t left = 0;
  {
    PosixProcesses processes;
    int kept = -1;
    {
      ChildScope scope(processes);
      ChildStart child = Shell("exec sleep 60");
      child.kept = true;
      kept = processes.start(child);
      ASSERT_GE(kept, 0);
      ASSERT_GE(processes.start(Shell("exec sleep 60")), 0);
    }
    EXPECT_TRUE(processes.running(kept));
    processes.signal(kept, ChildSignal::Kill);
    for (int tries = 0; tries < 500 && processes.running(kept); ++tries)
      processes.wait(milliseconds(20));
    EXPECT_FALSE(processes.running(kept));
    ChildStart another = PipedIn(dir, SayingItsPid("exec sleep 60"));
    another.kept = true;
    ASSERT_GE(processes.start(another), 0);
    left = SaidPid(dir);
  }
  EXPECT_NE(::kill(left, 0), 0) << "not even a zombie is left";
}

// A child found ended by running() is gone: no wait tells of it again (as
// ended by a signal, its status long taken), its pipe is closed, and no
// signal goes to its number, which the system may have given to another
// process meanwhile.
TEST(PosixProcesses, AChildFoundEndedIsNoLongerTold) {
  test::TempDir dir;
  PosixProcesses processes;
  ChildScope scope(processes);
  const int before = test::OpenDescriptors();
  const int child = processes.start(PipedIn(dir, SayingItsPid("exit 0")));
  ASSERT_GE(child, 0);
  ASSERT_TRUE(test::EndsSoon(SaidPid(dir)));
  EXPECT_FALSE(processes.running(child));
  EXPECT_EQ(test::OpenDescriptors(), before);
  processes.passInterrupt(child);
  processes.signal(child, ChildSignal::Kill);
  const int other = processes.start(Shell("exit 3"));
  std::map<int, ChildEnd> ends;
  WaitForAll(processes, 1, ends);
  EXPECT_EQ(ends.count(child), 0u);
  ASSERT_EQ(ends.count(other), 1u);
  EXPECT_EQ(ends[other].code, 3);
}

// kaven started with SIGCHLD ignored (its parent's choice) keeps that
// outside a scope, where the system then takes the ends of children: a
// child started there is told ended all the same (how, nobody knows), and
// one still running ends with the processes.
TEST(PosixProcesses, OutsideAScopeWithSigchldIgnoredEndsAreStillTold) {
  const int result = test::InOwnProcessGroup([] {
    ::signal(SIGCHLD, SIG_IGN);
    {
      PosixProcesses processes;
      const int gone = processes.start(Shell("exit 3"));
      if (gone < 0) return 10;
      bool told = false;
      for (int waits = 0; waits < 100 && !told; ++waits)
        for (const auto& ended : processes.wait(milliseconds(100)).ended)
          told = told || ended.child == gone;
      if (!told) return 11;
      if (processes.start(Shell("exec sleep 60")) < 0) return 12;
    }
    return 0;
  });
  EXPECT_EQ(result, 0);
}

// Processes that go while a scope is still open (an exception on its way)
// end every child and leave nothing open, and kaven's signal actions are
// its own again.
TEST(PosixProcesses, ProcessesThatGoInAScopeLeaveNothingBehind) {
  test::TempDir dir;
  const int result = test::InOwnProcessGroup([&dir] {
    const int before = test::OpenDescriptors();
    pid_t left = 0;
    {
      PosixProcesses processes;
      processes.beginChildren();
      if (!processes.watchDirectory(dir.path().string())) return 10;
      if (processes.start(PipedIn(dir, SayingItsPid("exec sleep 60"))) < 0) return 11;
      left = SaidPid(dir);
    }
    struct sigaction now {};
    ::sigaction(SIGTERM, nullptr, &now);
    if (now.sa_handler != SIG_DFL) return 12;
    if (::kill(left, 0) == 0) return 13;
    return test::OpenDescriptors() == before ? 0 : 14;
  });
  EXPECT_EQ(result, 0);
}

// Where children go is looked up for each scope, and for each child
// started outside one: kaven out of every terminal's foreground gives each
// a group of its own; leading a group of its own since, it keeps them in it.
TEST(PosixProcesses, WhereChildrenGoIsLookedUpForEachScope) {
  test::TempDir dir;
  const pid_t kaven = ::fork();
  if (kaven == 0) {
    const int none = ::open("/dev/null", O_RDWR);
    for (int stream = 0; stream <= 2; ++stream) ::dup2(none, stream);
    PosixProcesses processes;
    const auto childsGroup = [&](bool inScope) {
      std::optional<ChildScope> scope;
      if (inScope) scope.emplace(processes);
      ChildStart child = Shell("cut -d' ' -f5 /proc/$$/stat > group; echo $$ > pid");
      child.directory = dir.path().string();
      std::map<int, ChildEnd> ends;
      if (processes.start(child) >= 0) WaitForAll(processes, 1, ends);
      const bool own = dir.read("group") == dir.read("pid");
      const bool kavens = std::stoi(dir.read("group")) == ::getpgrp();
      return own ? 1 : kavens ? 2 : 3;
    };
    const int first = childsGroup(true);
    ::setpgid(0, 0);
    const int outside = childsGroup(false);
    const int second = childsGroup(true);
    ::_exit(first * 100 + outside * 10 + second);
  }
  EXPECT_EQ(test::EndOfProcess(kaven), 122)
      << "its own group, then kaven's, outside a scope and in one";
}

// A wait ends when a file of any watched directory changes, not when its
// limit or a child's end comes, and the next one waits for news again; so
// too when kaven has no standard input (the watch then takes its place).
// Outside a scope no directory is watched, and the scope leaves nothing
// open.
TEST(PosixProcesses, AWaitEndsWhenAWatchedDirectoryChanges) {
  ForEachStandardInput([](bool inputClosed) {
    test::TempDir dir;
    dir.write("one/keep", "");
    dir.write("two/keep", "");
    PosixProcesses processes;
    if (processes.watchDirectory((dir.path() / "one").string())) return 10;
    const int before = test::OpenDescriptors();
    {
      ChildScope scope(processes);
      if (inputClosed) ::close(0);
      if (!processes.watchDirectory((dir.path() / "one").string()) ||
          !processes.watchDirectory((dir.path() / "two").string()))
        return 11;
      const std::filesystem::path made = dir.path() / "one" / "E0.TXT";
      const std::string script =
          "cd one; sleep 0.1; echo 0 > e.tmp; mv e.tmp E0.TXT; exec sleep 20";
      if (processes.start(PipedIn(dir, script)) < 0) return 12;
      ChildEvents events;
      for (int tries = 0; tries < 100 && !std::filesystem::exists(made); ++tries)
        events = processes.wait(milliseconds(60000));
      if (!std::filesystem::exists(made) || !events.ended.empty()) return 13;
      processes.wait(milliseconds(0));
      if (WaitsOf300Ms(processes) > MostWaitsOf300Ms()) return 14;
    }
    return test::OpenDescriptors() + (inputClosed ? 1 : 0) == before ? 0 : 15;
  });
}

// An interrupt that came before the wait ends it at once; once told, the
// next wait waits for news again, also when kaven has no standard input (the
// signals' pipe then takes its place); the scope leaves nothing open.
TEST(PosixProcesses, AWaitAfterAnInterruptWaitsForNews) {
  ForEachStandardInput([](bool inputClosed) {
    if (inputClosed) ::close(0);
    const int before = test::OpenDescriptors();
    {
      PosixProcesses processes;
      ChildScope scope(processes);
      if (processes.start(Shell("exec sleep 20")) < 0) return 10;
      test::SendFromOutside(SIGINT);
      const ChildEvents events = processes.wait(milliseconds(60000));
      if (!events.interrupted || !events.ended.empty()) return 11;
      if (WaitsOf300Ms(processes) > MostWaitsOf300Ms()) return 12;
    }
    return test::OpenDescriptors() == before ? 0 : 13;
  });
}

}  // namespace
}  // namespace kaven::host
