// Child processes on Linux as the host starts them: where a child starts,
// what it gets, where its output goes, and that none outlives kaven.
#include "host/processes/posix_processes.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <map>
#include <string>
#include <thread>

#include "support/process_gone.h"
#include "support/temp_dir.h"

namespace kaven::host {
namespace {

using std::chrono::milliseconds;

ChildStart Shell(const std::string& script) { return {"/bin/sh", {"-c", script}}; }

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

}  // namespace
}  // namespace kaven::host
