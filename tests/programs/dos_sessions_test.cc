// The order a DOS run tells of its commands, whatever order its sessions
// run them in: through the real session scripts and files, played by the
// scripted DOSBox, so that no test depends on which session is quicker.
#include "programs/dos_sessions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/files/posix_file_system.h"
#include "host/files/posix_host_files.h"
#include "programs/child_ends.h"
#include "programs/dos_naming.h"
#include "programs/dos_run.h"
#include "programs/host_runner.h"
#include "support/faulty_host_files.h"
#include "support/heard_run.h"
#include "support/scripted_processes.h"
#include "support/short_dir.h"
#include "support/temp_dir.h"

namespace kaven::programs {
namespace {

namespace fs = std::filesystem;
using test::Events;

bool Logged(const std::vector<std::string>& log, const std::string& line) {
  return std::find(log.begin(), log.end(), line) != log.end();
}

std::size_t LinesStarting(const std::vector<std::string>& log, std::string_view start) {
  return std::count_if(log.begin(), log.end(),
                       [&](const std::string& line) { return line.starts_with(start); });
}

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
    HostProgramRunner runner = runnerOn(with, files);
    runner.runList(commands, {.jobs = jobs}, heard);
  }
  HostProgramRunner runnerOn(test::ScriptedProcesses& with, host::HostFiles& on) {
    return HostProgramRunner({with, on, dos},
                             {.dosbox = with.dosbox, .tempRoot = dir.path().string()});
  }
  std::size_t count(std::string_view start) const { return LinesStarting(processes.log, start); }
  // Where line stands in the log; the log's end when it is not there.
  std::size_t at(const std::string& line) const {
    return std::find(processes.log.begin(), processes.log.end(), line) - processes.log.begin();
  }
  bool logged(const std::string& line) const { return Logged(processes.log, line); }
  // The private directory (made below dir) is gone.
  bool privateDirectoryGone() const {
    return std::none_of(fs::directory_iterator(dir.path()), fs::directory_iterator(),
                        [](const fs::directory_entry& entry) {
                          return entry.path().filename().string().starts_with("kaven-dos-");
                        });
  }
};

// A list of nothing starts no session, makes no directory and tells
// nothing.
TEST_F(DosSessionsTest, AnEmptyListStartsNoSession) {
  RunDosList({processes, files, dos}, {}, {}, heard,
             {.dosbox = processes.dosbox, .tempRoot = dir.path().string()});
  EXPECT_TRUE(heard.events.empty());
  EXPECT_TRUE(processes.log.empty()) << ::testing::PrintToString(processes.log);
  EXPECT_TRUE(privateDirectoryGone());
}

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
  // The link's session reads its drives again, for the objects the other
  // one made; no compile's turn does.
  EXPECT_EQ(count("s0 rescan") + count("s1 rescan"), 25u);
  EXPECT_LT(at("s1 end D.BAS 0"), at("s0 rescan"));
}

// One session made every object itself: its link reads no drive again.
TEST_F(DosSessionsTest, ALinkAfterCompilesInItsOwnSessionReadsNoDriveAgain) {
  run(build(3), 1);
  EXPECT_EQ(heard.events.size(), 8u);
  EXPECT_EQ(count("s0 rescan"), 0u);
}

// Session 0 has taken A and not started it when B fails in session 1: A
// runs all the same, and is told first, so that the failure told is the
// first in list order and every module before it ran; nothing after B is
// handed out, and no link starts.
TEST_F(DosSessionsTest, EveryModuleBeforeAFailureInAnotherSessionRuns) {
  processes.hold(0, 10, 1);
  processes.dos("B.BAS").writes("b: error\r\n").exits(1);
  processes.dos("LINK.EXE");
  run(build(4), 2);
  EXPECT_EQ(heard.events, Events({"start 0", "end 0 0", "start 1", "end 1 1"}));
  EXPECT_EQ(heard.text[1], "b: error\r\n");
  EXPECT_LT(at("s1 end B.BAS 1"), at("s0 start A.BAS")) << ::testing::PrintToString(processes.log);
  for (const char* never : {"C.BAS", "D.BAS", "LINK.EXE"})
    EXPECT_FALSE(logged("s0 start " + std::string(never)) ||
                 logged("s1 start " + std::string(never)))
        << never;
  EXPECT_TRUE(privateDirectoryGone());
}

// Modules go out one at a time, the lowest not yet handed out to the first
// session that is free: while session 0 still holds A, session 1 takes B,
// C and D in turn; the link waits for A.
TEST_F(DosSessionsTest, EachFreeSessionTakesTheLowestModuleLeft) {
  processes.hold(0, 12, 1);
  for (const char* program : {"A.BAS", "B.BAS", "C.BAS", "D.BAS", "LINK.EXE"})
    processes.dos(program);
  run(build(4), 2);
  EXPECT_LT(at("s1 start B.BAS"), at("s1 start C.BAS"));
  EXPECT_LT(at("s1 start C.BAS"), at("s1 start D.BAS"));
  EXPECT_LT(at("s1 end D.BAS 0"), at("s0 start A.BAS")) << ::testing::PrintToString(processes.log);
  const std::size_t link = std::min(at("s0 start LINK.EXE"), at("s1 start LINK.EXE"));
  EXPECT_LT(at("s0 end A.BAS 0"), link);
  EXPECT_LT(link, processes.log.size());
  EXPECT_EQ(heard.events.size(), 10u);
}

// A fails while session 1 still compiles B: B goes on to its end, but no
// session starts another module after STOP, and the observer hears of
// nothing after the failure.
// However A fails (an exit code, its session ended by a signal or quitting
// under it), the same holds.
TEST_F(DosSessionsTest, AFailureStopsEverySessionBeforeItsNextModule) {
  struct Case {
    void (*fails)(test::Outcome&);
    const char* told;
  } cases[] = {
      {[](test::Outcome& a) { a.exits(3); }, "end 0 3"},
      {[](test::Outcome& a) { a.crash(); }, "end 0 512"},
      {[](test::Outcome& a) { a.quitSession(); }, "end 0 -1"},
  };
  for (const Case& c : cases) {
    test::ScriptedProcesses scripted;
    c.fails(scripted.dos("A.BAS"));
    scripted.dos("B.BAS").takes(6);
    for (const char* program : {"C.BAS", "D.BAS", "LINK.EXE"}) scripted.dos(program);
    heard = {};
    runWith(scripted, build(4), 2);
    EXPECT_EQ(heard.events, Events({"start 0", c.told}));
    EXPECT_TRUE(Logged(scripted.log, "s1 end B.BAS 0")) << c.told;
    for (const char* never : {"C.BAS", "D.BAS", "LINK.EXE"})
      for (const char* session : {"s0 start ", "s1 start "})
        EXPECT_FALSE(Logged(scripted.log, session + std::string(never)))
            << c.told << ": " << session << never;
  }
}

// A session that ends under its module while a lower one still runs in
// another: that one finishes, and nothing more starts, not even in a third
// session that is free.
TEST_F(DosSessionsTest, ASessionLostUnderItsModuleStopsTheHandOut) {
  processes.dos("A.BAS").takes(6);
  processes.dos("B.BAS").crash();
  for (const char* program : {"C.BAS", "D.BAS", "E.BAS", "LINK.EXE"}) processes.dos(program);
  run(build(5), 3);
  EXPECT_EQ(heard.events, Events({"start 0", "end 0 0", "start 1", "end 1 512"}));
  for (const char* never : {"D.BAS", "E.BAS", "LINK.EXE"})
    for (const char* session : {"s0 start ", "s2 start "})
      EXPECT_FALSE(logged(session + std::string(never))) << ::testing::PrintToString(processes.log);
}

// Once an interrupt came, no session starts another module, also while
// the sessions take their time to end.
TEST_F(DosSessionsTest, NothingStartsAfterAnInterrupt) {
  processes.dosboxIgnoresTerminate = true;
  processes.dos("A.BAS").hang();
  for (const char* program : {"B.BAS", "C.BAS", "D.BAS", "LINK.EXE"}) processes.dos(program);
  processes.interruptAt(3);  // as B ends, its session free for more
  run(build(4), 2);
  const std::size_t stop = at("signal dosbox 0 terminate");
  ASSERT_LT(stop, processes.log.size()) << ::testing::PrintToString(processes.log);
  for (std::size_t line = stop; line < processes.log.size(); ++line)
    EXPECT_FALSE(processes.log[line].starts_with("s0 start") ||
                 processes.log[line].starts_with("s1 start"))
        << processes.log[line];
  EXPECT_TRUE(privateDirectoryGone());
}

// A run that ends by an exception (its observer could not go on) ends its
// sessions with it.
TEST_F(DosSessionsTest, SessionsEndWithARunThatUnwinds) {
  struct Failing : test::HeardRun {
    void output(std::size_t, std::string_view) override { throw std::runtime_error("no more"); }
  } failing;
  processes.dos("A.BAS").writes("a\r\n");
  processes.dos("B.BAS").hang();
  {
    const test::ChangeDir here(dir.path() / "WORK");
    HostProgramRunner runner = runnerOn(processes, files);
    EXPECT_THROW(runner.runList(build(3), {.jobs = 2}, failing), std::runtime_error);
  }
  EXPECT_TRUE(logged("killed dosbox 0") || logged("signal dosbox 0 kill"))
      << ::testing::PrintToString(processes.log);
  EXPECT_TRUE(logged("killed dosbox 1") || logged("signal dosbox 1 kill"))
      << ::testing::PrintToString(processes.log);
  EXPECT_TRUE(privateDirectoryGone());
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
  // Each wait is 1 s on the double's clock: 3 of them, then the grace.
  EXPECT_GE(processes.now().time_since_epoch(), std::chrono::seconds(3) + kGrace);
  EXPECT_TRUE(privateDirectoryGone());
}

// A signal that ends kaven ends the sessions (it is passed on at once):
// the module is ended by a signal, also where DOSBox quits on it as on a
// closed window, with 0 and no exit code; the private directory goes, and
// then the run tells kaven to end.
TEST_F(DosSessionsTest, AnEndingSignalEndsTheRunAndThenKaven) {
  for (const bool quits : {false, true}) {
    test::ScriptedProcesses scripted;
    scripted.dosboxQuitsOnTerminate = quits;
    scripted.dos("A.BAS").hang();
    scripted.endSignalAt(3, 15);
    heard = {};
    int signal = 0;
    try {
      runWith(scripted, build(2), 1);
    } catch (const host::EndedBySignal& ended) {
      signal = ended.signal;
    }
    EXPECT_EQ(signal, 15) << quits;
    EXPECT_EQ(heard.events, Events({"start 0", "end 0 512"})) << quits;
    EXPECT_EQ(heard.text[0], "") << quits;
    EXPECT_TRUE(privateDirectoryGone());
  }
}

// A program DOSBox's shell will not start could not run, though the exit
// code tested after it is 0: it is told with the shell's words, and
// nothing after it runs.
TEST_F(DosSessionsTest, AProgramTheShellRefusesCouldNotRun) {
  processes.dos("A.BAS").refusedByShell();
  run(build(3), 1);
  EXPECT_EQ(heard.events, Events({"start 0", "end 0 -1"}));
  EXPECT_TRUE(heard.text[0].starts_with("Illegal command: ")) << heard.text[0];
  EXPECT_EQ(count("s0 start"), 0u) << ::testing::PrintToString(processes.log);
}

// A session that quits of itself (its window closed, say): a module it was
// running could not run, and says why, unless DOSBox's shell had refused
// it already; one whose session quits after it ended well is done, and the
// modules after it go to the sessions still there.
TEST_F(DosSessionsTest, ASessionThatQuitsOfItself) {
  const std::string program = dir.dos() + "\\TOOLS\\BC.EXE";
  struct Case {
    const char* says;  // what A writes before its session quits
    std::vector<std::string> events;
    std::string told;
  } cases[] = {
      {"a\r\n", Events({"start 0", "end 0 -1"}),
       "a\r\nCannot run " + (dir / "TOOLS/BC.EXE") + ": DOSBox (" + processes.dosbox +
           ") ended without its exit code\r\n"},
      {"", Events({"start 0", "end 0 -1"}), ""},
  };
  cases[1].told = "Illegal command: " + program + ".\r\n";
  cases[1].says = cases[1].told.c_str();
  for (const Case& c : cases) {
    test::ScriptedProcesses scripted;
    scripted.dos("A.BAS").writes(c.says).quitSession();
    heard = {};
    runWith(scripted, build(2), 1);
    EXPECT_EQ(heard.events, c.events) << c.says;
    EXPECT_EQ(heard.text[0], c.told);
  }
  processes.dos("B.BAS").thenSessionQuits();
  processes.dos("A.BAS").takes(4);
  for (const char* program : {"C.BAS", "D.BAS", "LINK.EXE"}) processes.dos(program);
  heard = {};
  run(build(4), 2);
  EXPECT_EQ(heard.events.size(), 10u);
  EXPECT_TRUE(std::all_of(heard.events.begin(), heard.events.end(), [](const std::string& e) {
    return !e.starts_with("end") || e.ends_with(" 0");
  })) << ::testing::PrintToString(heard.events);
  EXPECT_TRUE(logged("end dosbox 1 0"));
  for (const char* module : {"C.BAS", "D.BAS", "LINK.EXE"})
    EXPECT_TRUE(logged("s0 start " + std::string(module)))
        << ::testing::PrintToString(processes.log);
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
  // Asked once, however many sessions are free when the link's turn comes.
  int asked = 0;
  commands.back().dosCheck = [&](const DosReach&) {
    ++asked;
    return std::string("a library DOS cannot reach");
  };
  test::ScriptedProcesses two;
  two.dos("A.BAS").takes(3);
  runWith(two, commands, 2);
  EXPECT_EQ(asked, 1);
  heard = {};
  run(commands, 1);
  EXPECT_EQ(heard.events,
            Events({"start 0", "end 0 0", "start 1", "end 1 0", "start 2", "end 2 -1"}));
  EXPECT_EQ(heard.text[2],
            "Cannot run " + (dir / "TOOLS/LINK.EXE") + ": a library DOS cannot reach\r\n");
  EXPECT_FALSE(logged("s0 start LINK.EXE"));
}

// From a current directory DOS reaches only through an alias, ".." in a
// relative path would lead from the alias: a tail's such path is handed
// over by its own directory's name, and the link's check refuses one in
// the response file (which goes to the linker as it is).
TEST_F(DosSessionsTest, DotDotFromAnAliasedDirectory) {
  dir.mkdir("my game");
  dir.write("SRC/A.BAS", "");
  std::vector<std::string> reached;
  Command link = this->link();
  link.dosCheck = [&](const DosReach& reach) {
    for (const char* path : {"..\\SRC\\X.LIB", "LIB\\X.LIB", "SRC\\..\\X.LIB"})
      reached.push_back(reach.problem(path));
    reached.push_back(reach.problem(dir.dos() + "\\SRC\\..\\SRC\\X.LIB"));
    reached.push_back(reach.problem("..\\LONGDIRECTORY\\X.LIB"));
    return std::string();
  };
  const std::vector<Command> commands = {{dir / "TOOLS/BC.EXE", WordsOfText("..\\SRC\\A.BAS;")},
                                         link};
  {
    const test::ChangeDir here(dir.path() / "my game");
    runnerOn(processes, files).runList(commands, {}, heard);
  }
  EXPECT_EQ(heard.events, Events({"start 0", "end 0 0", "start 1", "end 1 0"}));
  EXPECT_TRUE(logged("s0 start " + dir.dos() + "\\TOOLS\\BC.EXE " + dir.dos() + "\\SRC\\A.BAS;"))
      << ::testing::PrintToString(processes.log);
  const std::string away = "\"..\" leads elsewhere from the alias of the current directory";
  EXPECT_EQ(reached, (std::vector<std::string>{away, "", away, "",
                                               "DOS cannot name \"LONGDIRECTORY\" in "
                                               "..\\LONGDIRECTORY\\X.LIB"}));
}

// From a current directory DOS names in as many characters as it takes,
// and so without an alias, ".." in a tail is handed over as written.
TEST_F(DosSessionsTest, DotDotFromTheLongestDirectoryIsHandedAsWritten) {
  const std::string longest = dir.deepest(kDosDirectoryMax);
  std::ofstream(std::filesystem::path(longest).parent_path() / "A.BAS") << "";
  const std::vector<Command> compile = {{dir / "TOOLS/BC.EXE", WordsOfText("..\\A.BAS;")}};
  {
    const test::ChangeDir here(longest);
    runnerOn(processes, files).runList(compile, {}, heard);
  }
  EXPECT_EQ(heard.events, Events({"start 0", "end 0 0"})) << heard.text[0];
  EXPECT_TRUE(logged("s0 start " + dir.dos() + "\\TOOLS\\BC.EXE ..\\A.BAS;"))
      << ::testing::PrintToString(processes.log);
}

// A command's tail is checked as DOS gets it, after aliasing: a relative
// path from an aliased directory grows into its full name, one in a
// directory DOS cannot name shrinks to its alias; a compile's own check
// refuses it before any session starts.
TEST_F(DosSessionsTest, TailsAreCheckedAsDosGetsThem) {
  dir.mkdir("my game");
  dir.write("SRC/A.BAS", "");
  dir.write("source files of the game/A.BAS", "");
  const std::string padding(100, 'X');
  const std::string longer = "..\\SRC\\A.BAS /" + padding;
  const std::vector<Word> shorter = {{dir.dos() + "\\source files of the game\\A.BAS", true},
                                     {" /" + padding.substr(0, 60)}};
  Command checked{dir / "TOOLS/BC.EXE", WordsOfText("A.BAS;")};
  checked.dosCheck = [](const DosReach&) { return std::string("not this one"); };
  const std::vector<std::vector<Command>> runs = {
      {{dir / "TOOLS/BC.EXE", WordsOfText(longer)}},
      {{dir / "TOOLS/BC.EXE", shorter}},
      {checked},
  };
  const char* told[] = {"its command tail is longer than the", nullptr, "not this one"};
  for (std::size_t r = 0; r < runs.size(); ++r) {
    test::ScriptedProcesses scripted;
    heard = {};
    {
      const test::ChangeDir here(dir.path() / "my game");
      runnerOn(scripted, files).runList(runs[r], {}, heard);
    }
    if (told[r] == nullptr) {
      EXPECT_EQ(heard.events, Events({"start 0", "end 0 0"})) << heard.text[0];
      continue;
    }
    EXPECT_EQ(heard.events, Events({"start 0", "end 0 -1"})) << r;
    EXPECT_NE(heard.text[0].find(told[r]), std::string::npos) << heard.text[0];
    EXPECT_EQ(LinesStarting(scripted.log, "start dosbox"), 0u) << r;
  }
}

// Every write that tells a session what to do is checked: a session that
// cannot be told its next command is ended, and that command is one that
// could not run (-1, with why); the modules before it ran.
TEST_F(DosSessionsTest, ASessionThatCannotBeToldToGoOnIsEndedAndItsCommandIsNotRun) {
  struct Case {
    const char* failing;  // the file whose write fails
    int passes;           // writes of it that pass first
    std::vector<std::string> events;
  } cases[] = {
      {"GATE0", 1, Events({"start 0", "end 0 0", "start 1", "end 1 -1"})},
      {"B0.BAT", 0, Events({"start 0", "end 0 0", "start 1", "end 1 -1"})},
      {"A0.BAT", 0, Events({"start 0", "end 0 -1"})},
  };
  for (const Case& c : cases) {
    test::ScriptedProcesses scripted;
    test::FaultyHostFiles faulty(files);
    faulty.failWrites(c.failing, c.passes);
    heard = {};
    {
      const test::ChangeDir here(dir.path() / "WORK");
      runnerOn(scripted, faulty).runList(build(1), {}, heard);
    }
    EXPECT_EQ(heard.events, c.events) << c.failing;
    const std::size_t last = c.events.size() / 2 - 1;
    EXPECT_NE(heard.text[last].find("its session could not be told to run it"), std::string::npos)
        << c.failing << ": " << heard.text[last];
    EXPECT_TRUE(Logged(scripted.log, "signal dosbox 0 kill")) << c.failing;
    EXPECT_TRUE(privateDirectoryGone()) << c.failing;
  }
}

// While the main screen shows, the runner readied for a DOS compiler keeps
// one session started ahead, waiting at its gate; other children's scopes
// leave it alone.  The next build takes it as its first session (no other
// DOSBox starts for a build of one session), whatever the settings became
// meanwhile, and the session after it starts when the runner is readied
// again.  A native compiler, or the runner's end, ends the one that waits.
TEST_F(DosSessionsTest, ASessionStartedAheadWaitsForTheNextBuild) {
  dir.write("TOOLS2/BC.EXE", test::kSmallestMz);
  dir.write("TOOLS/bc", "#!/bin/sh\n");
  processes.dos("A.BAS").writes("a\r\n");
  const test::ChangeDir here(dir.path() / "WORK");
  {
    HostProgramRunner runner = runnerOn(processes, files);
    runner.prepareFor(dir / "TOOLS/BC.EXE");
    runner.prepareFor(dir / "TOOLS/BC.EXE");
    EXPECT_EQ(count("start dosbox"), 1u);
    { const host::ChildScope editor(processes); }
    EXPECT_FALSE(logged("killed dosbox 0"));
    for (int wait = 0; wait < 5; ++wait) processes.wait(std::chrono::milliseconds(100));
    EXPECT_TRUE(logged("start dosbox 0")) << "past its start-up, at its gate";
    std::vector<Command> commands = build(1);
    commands[0].program = dir / "TOOLS2/BC.EXE";  // a setting changed before Tab
    runner.runList(commands, {}, heard);
    EXPECT_EQ(heard.events, Events({"start 0", "end 0 0", "start 1", "end 1 0"}));
    EXPECT_EQ(heard.text[0], "a\r\n");
    EXPECT_EQ(count("start dosbox"), 1u) << ::testing::PrintToString(processes.log);
    EXPECT_EQ(count("s0 rescan"), 25u) << "its first turn reads every drive again, and only that";
    EXPECT_LT(at("s0 rescan"), at("s0 start A.BAS"));
    EXPECT_TRUE(logged("end dosbox 0 0"));
    EXPECT_TRUE(privateDirectoryGone());

    runner.prepareFor(dir / "TOOLS/BC.EXE");
    EXPECT_TRUE(logged("start dosbox 1")) << "the next one starts after the build";
    runner.prepareFor(dir / "TOOLS/bc");
    EXPECT_TRUE(logged("signal dosbox 1 kill")) << "a native compiler needs no session";
    runner.prepareFor(dir / "TOOLS/bc");
    runner.prepareFor(dir / "TOOLS/BC.EXE");
  }
  EXPECT_EQ(count("start dosbox"), 3u);
  EXPECT_TRUE(logged("signal dosbox 2 kill")) << "ended with the runner";
  EXPECT_TRUE(privateDirectoryGone());
}

// A session that cannot start (or ends of itself) while it should wait is
// not started again each time the main screen takes its next key: the next
// build starts sessions of its own.
TEST_F(DosSessionsTest, ASessionThatCouldNotStartAheadIsNotTriedAgainAndAgain) {
  const test::ChangeDir here(dir.path() / "WORK");
  HostProgramRunner runner({processes, files, dos},
                           {.dosbox = "/missing/dosbox", .tempRoot = dir.path().string()});
  for (int key = 0; key < 3; ++key) runner.prepareFor(dir / "TOOLS/BC.EXE");
  EXPECT_EQ(count("cannot start"), 1u) << ::testing::PrintToString(processes.log);
  runner.runList(build(1), {}, heard);
  EXPECT_EQ(count("cannot start"), 2u) << "the build tries once more";
  EXPECT_EQ(heard.events, Events({"start 0", "end 0 -1"}));
  EXPECT_EQ(heard.text[0], "Cannot run " + (dir / "TOOLS/BC.EXE") +
                               ": DOSBox (/missing/dosbox) could not be started\r\n");
  EXPECT_TRUE(privateDirectoryGone());
}

// A run starts as many sessions as there are commands before the first
// that waits for all before it, and no more than it may run at once.
TEST_F(DosSessionsTest, AsManySessionsAsCommandsThatMayRunSideBySide) {
  struct Case {
    int modules;
    bool withLink;
    int jobs;
    std::size_t sessions;
  } cases[] = {
      {2, true, 8, 2}, {3, false, 8, 3}, {4, true, 2, 2}, {1, true, 4, 1}, {3, true, 1, 1}};
  for (const Case& c : cases) {
    test::ScriptedProcesses scripted;
    heard = {};
    runWith(scripted, build(c.modules, c.withLink), c.jobs);
    EXPECT_EQ(LinesStarting(scripted.log, "start dosbox"), c.sessions)
        << c.modules << " modules, /J " << c.jobs;
    EXPECT_EQ(heard.events.size(), 2u * (c.modules + c.withLink)) << c.modules;
  }
  // A command refused before the run is not one of them.
  std::vector<Command> commands = build(3, false);
  commands[2].program = dir / "TOOLS/GONE.EXE";
  heard = {};
  run(commands, 8);
  EXPECT_EQ(count("start dosbox"), 2u);
  EXPECT_EQ(heard.events,
            Events({"start 0", "end 0 0", "start 1", "end 1 0", "start 2", "end 2 -1"}));
}

// An interrupt or an ending signal that comes while the only session is
// still starting: the first module is told as interrupted, or as ended by
// the signal, never as one DOSBox could not run.
TEST_F(DosSessionsTest, AStopDuringTheStartUpIsToldAsSuch) {
  processes.hold(0, 10);
  processes.interruptAt(2);
  run(build(2), 1);
  EXPECT_EQ(heard.events, Events({"interrupted", "start 0", "end 0 256"}));
  EXPECT_EQ(heard.text[0], "");

  test::ScriptedProcesses ending;
  ending.hold(0, 10);
  ending.endSignalAt(2, 15);
  heard = {};
  EXPECT_THROW(runWith(ending, build(2), 1), host::EndedBySignal);
  EXPECT_EQ(heard.events, Events({"start 0", "end 0 512"}));
  EXPECT_EQ(heard.text[0], "");
  EXPECT_TRUE(privateDirectoryGone());
}

// A session still in its start-up when nothing is left to hand out is
// ended at once: the run does not wait for a start-up it has no use for.
TEST_F(DosSessionsTest, ASessionNotReadyWhenAllIsHandedOutIsEndedAtOnce) {
  processes.hold(1, 100);
  run(build(2), 2);
  EXPECT_EQ(heard.events.size(), 6u);
  EXPECT_TRUE(logged("signal dosbox 1 kill")) << ::testing::PrintToString(processes.log);
  EXPECT_LT(processes.waits, 100);
  EXPECT_TRUE(privateDirectoryGone());
}

}  // namespace
}  // namespace kaven::programs
