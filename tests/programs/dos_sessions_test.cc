// The order a DOS run tells of its commands, whatever order its sessions
// run them in: through the real session scripts and files, played by the
// scripted DOSBox, so that no test depends on which session is quicker.
#include "programs/dos_sessions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "host/files/posix_file_system.h"
#include "host/files/posix_host_files.h"
#include "programs/host_runner.h"
#include "support/heard_run.h"
#include "support/scripted_processes.h"
#include "support/short_dir.h"
#include "support/temp_dir.h"

namespace kaven::programs {
namespace {

namespace fs = std::filesystem;
using test::Events;

struct DosSessionsTest : ::testing::Test {
  test::ShortDir dir;
  host::PosixHostFiles files;
  host::PosixFileSystem dos;
  test::ScriptedProcesses processes;
  test::HeardRun heard;

  DosSessionsTest() {
    dir.mkdir("WORK");
    for (const char* tool : {"BC.EXE", "LINK.EXE"})
      dir.write(std::string("TOOLS/") + tool, test::kSmallestMz);
  }
  Command compile(const std::string& module) const {
    return {dir / "TOOLS/BC.EXE", WordsOfText(dir.dos() + "\\SRC\\" + module + ";")};
  }
  Command link() const { return {dir / "TOOLS/LINK.EXE", {{"@linktemp"}}, true}; }
  // Modules A.BAS, B.BAS, ... and, when withLink, the link after them.
  std::vector<Command> build(int modules, bool withLink = true) const {
    std::vector<Command> commands;
    for (int m = 0; m < modules; ++m) commands.push_back(compile(std::string(1, 'A' + m) + ".BAS"));
    if (withLink) commands.push_back(link());
    return commands;
  }
  void run(const std::vector<Command>& commands, int jobs) { runWith(processes, commands, jobs); }
  void runWith(test::ScriptedProcesses& with, const std::vector<Command>& commands, int jobs) {
    const test::ChangeDir here(dir.path() / "WORK");
    HostProgramRunner runner({with, files, dos},
                             {.dosbox = with.dosbox, .tempRoot = dir.path().string()});
    runner.runList(commands, {.jobs = jobs}, heard);
  }
  // Where line stands in the log; the log's end when it is not there.
  std::size_t at(const std::string& line) const {
    return std::find(processes.log.begin(), processes.log.end(), line) - processes.log.begin();
  }
  bool logged(const std::string& line) const { return at(line) < processes.log.size(); }
  // Only the tools and the work directory are left: the private one is gone.
  bool privateDirectoryGone() const {
    return std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()) == 2;
  }
};

// Session 1 ends B before session 0 ends its slow A: the observer hears of
// every command in list order all the same; and the link, in session 0,
// waits for D, the slowest compile, in session 1.
TEST_F(DosSessionsTest, EveryCommandIsToldInListOrderWhateverOrderTheyEndIn) {
  processes.dos("A.BAS").writes("a\r\n").takes(8);
  processes.dos("B.BAS");
  processes.dos("C.BAS");
  processes.dos("D.BAS").takes(16);
  processes.dos("LINK.EXE").writes("linked\r\n");
  run(build(4), 2);
  std::vector<std::string> inOrder;
  for (int i = 0; i <= 4; ++i) {
    inOrder.push_back("start " + std::to_string(i));
    inOrder.push_back("end " + std::to_string(i) + " 0");
  }
  EXPECT_EQ(heard.events, inOrder);
  EXPECT_EQ(heard.text[0], "a\r\n");
  EXPECT_EQ(heard.text[4], "linked\r\n");
  EXPECT_LT(at("s1 end B.BAS 0"), at("s0 end A.BAS 0")) << "out of order";
  EXPECT_LT(at("s1 end D.BAS 0"), at("s0 start LINK.EXE"));
  EXPECT_TRUE(privateDirectoryGone());
}

// B fails in session 1 before session 0 has started A: A never starts (its
// session finds STOP), so the observer hears of B alone, and of nothing
// after it; no link starts.
TEST_F(DosSessionsTest, AFailureInAnotherSessionStopsModulesThatNeverStarted) {
  processes.hold(0, 10);
  processes.dos("B.BAS").writes("b: error\r\n").exits(1);
  processes.dos("LINK.EXE");
  run(build(4), 2);
  EXPECT_EQ(heard.events, Events({"start 1", "end 1 1"}));
  EXPECT_EQ(heard.text[1], "b: error\r\n");
  EXPECT_FALSE(logged("s0 start A.BAS")) << ::testing::PrintToString(processes.log);
  EXPECT_FALSE(logged("s0 start LINK.EXE"));
  EXPECT_TRUE(privateDirectoryGone());
}

// A fails while session 1 still compiles B: B goes on to its end, but no
// session starts another module after STOP, and the observer hears of
// nothing after the failure.
TEST_F(DosSessionsTest, AFailureStopsEverySessionBeforeItsNextModule) {
  processes.dos("A.BAS").exits(3);
  processes.dos("B.BAS").takes(6);
  processes.dos("C.BAS");
  processes.dos("D.BAS");
  processes.dos("LINK.EXE");
  run(build(4), 2);
  EXPECT_EQ(heard.events, Events({"start 0", "end 0 3"}));
  EXPECT_TRUE(logged("s1 end B.BAS 0"));
  for (const char* never : {"s0 start C.BAS", "s1 start D.BAS", "s0 start LINK.EXE"})
    EXPECT_FALSE(logged(never)) << never;
}

// Every exit code reaches the observer exactly, through the ladder; a
// session that ends by a signal while its module runs is a failed module.
TEST_F(DosSessionsTest, ExitCodesAndASessionEndedBySignal) {
  for (int code : {1, 2, 200, 255}) {
    test::ScriptedProcesses failing;
    failing.dos("A.BAS").exits(code);
    heard = {};
    runWith(failing, build(1, false), 1);
    EXPECT_EQ(heard.events, Events({"start 0", ("end 0 " + std::to_string(code)).c_str()}));
  }
  test::ScriptedProcesses crashing;
  crashing.dos("A.BAS").writes("a\r\n").crash();
  heard = {};
  runWith(crashing, build(2), 1);
  EXPECT_EQ(heard.events, Events({"start 0", "end 0 512"}));
  EXPECT_EQ(heard.text[0], "a\r\n");
}

// An interrupt key ends the sessions; one that does not end on SIGTERM gets
// SIGKILL once its grace of 2 s is over.
TEST_F(DosSessionsTest, AnInterruptEndsTheSessionsAndAHungOneIsKilledAfterItsGrace) {
  processes.dos("A.BAS").writes("waiting\r\n").hang();
  processes.dosboxIgnoresTerminate = true;
  processes.interruptAt(3);
  run(build(2), 1);
  EXPECT_EQ(heard.events, Events({"start 0", "interrupted", "end 0 256"}));
  EXPECT_EQ(heard.text[0], "waiting\r\n");
  ASSERT_LT(at("signal dosbox 0 terminate"), at("signal dosbox 0 kill"));
  EXPECT_GE(processes.waits, 3 + 20) << "100 ms waits: the grace is 20 of them";
  EXPECT_TRUE(privateDirectoryGone());
}

// A signal that ends kaven ends the sessions (it is passed on at once):
// the module is ended by a signal, the private directory goes, and then
// the run tells kaven to end.
TEST_F(DosSessionsTest, AnEndingSignalEndsTheRunAndThenKaven) {
  processes.dos("A.BAS").hang();
  processes.endSignalAt(3, 15);
  int signal = 0;
  try {
    run(build(2), 1);
  } catch (const host::EndedBySignal& ended) {
    signal = ended.signal;
  }
  EXPECT_EQ(signal, 15);
  EXPECT_EQ(heard.events, Events({"start 0", "end 0 512"}));
  EXPECT_TRUE(privateDirectoryGone());
}

// The link's own check is asked once every compile has ended well, and a
// refusal is told as a link that could not start.
TEST_F(DosSessionsTest, TheLinkIsCheckedWhenItsTurnComesAndMayBeRefused) {
  processes.dos("A.BAS").takes(3);
  processes.dos("LINK.EXE");
  std::vector<Command> commands = build(2);
  bool compilesEnded = false;
  commands.back().dosCheck = [&](const DosReach& reach) {
    compilesEnded = logged("s0 end A.BAS 0");
    EXPECT_EQ(reach.problem("C:\\LONGDIRECTORY\\X.LIB"),
              "DOS cannot name \"LONGDIRECTORY\" in C:\\LONGDIRECTORY\\X.LIB");
    return std::string("a library DOS cannot reach");
  };
  run(commands, 1);
  EXPECT_TRUE(compilesEnded);
  EXPECT_EQ(heard.events,
            Events({"start 0", "end 0 0", "start 1", "end 1 0", "start 2", "end 2 -1"}));
  EXPECT_EQ(heard.text[2],
            "Cannot run " + (dir / "TOOLS/LINK.EXE") + ": a library DOS cannot reach\r\n");
  EXPECT_FALSE(logged("s0 start LINK.EXE"));
}

}  // namespace
}  // namespace kaven::programs
