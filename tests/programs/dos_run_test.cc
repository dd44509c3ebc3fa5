// Runs of DOS programs in DOSBox sessions, with the DOS test programs:
// what the observer hears, module by module, from a build in a directory
// DOS cannot name.
#include "programs/dos_run.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "builder/response_file.h"
#include "support/dos_run_marks.h"
#include "support/heard_run.h"
#include "support/real_programs.h"
#include "support/temp_dir.h"
#include "support/search_path.h"

#ifdef KAVEN_DOS_PROGRAMS_DIR

namespace kaven::programs {
namespace {

namespace fs = std::filesystem;
using test::ChangeDir;
using test::TempDir;

using Heard = test::HeardRun;
using test::Events;

// A project in a directory whose name DOS cannot hold (kaven-..., and
// below it "my game" and "source_files"), with the DOS tools.
struct DosProject {
  TempDir dir;
  DosProject() {
    for (const char* tool : {"BC.EXE", "LINK.EXE"})
      dir.write(std::string("dos tools/") + tool, Read(fs::path(KAVEN_DOS_PROGRAMS_DIR) / tool));
    fs::create_directories(dir.path() / "my game");
  }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The DOS name kaven would build for a file below the directory.
  std::string dos(std::string_view name) const {
    std::string text = "C:" + (dir.path() / name).string();
    for (char& c : text)
      if (c == '/') c = '\\';
    return text;
  }
  std::string tool(std::string_view name) const {
    return (dir.path() / "dos tools" / name).string();
  }
  // A source in "source_files"; the compile's tail names it by its DOS path.
  Command source(std::string_view name, std::string_view text) const {
    dir.write("source_files/" + std::string(name), text);
    return {tool("BC.EXE"), WordsOfText(dos("source_files/" + std::string(name)) + "/O;")};
  }
  // The link, which looks at the paths of its response file as a build's does.
  Command link() const {
    Command link{tool("LINK.EXE"), {{"@linktemp"}}, true};
    link.dosCheck = [this](const DosReach& reach) {
      return ResponseFileProblem(Lines(dir.read("my game/linktemp")), reach);
    };
    return link;
  }
  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; start < text.size(); start = end + 2) {
      end = std::min(text.find("\r\n", start), text.size());
      lines.push_back(text.substr(start, end - start));
    }
    return lines;
  }
  bool inGame(std::string_view name) const { return fs::exists(dir.path() / "my game" / name); }
};

// TMPDIR at a directory of the test's own for the length of a scope, so
// that the test sees its run's private directory (and nothing else's).
class OwnTemp {
 public:
  OwnTemp() {
    std::string pattern = "/tmp/KIXXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) root_ = pattern;
    ::setenv("TMPDIR", root_.c_str(), 1);
  }
  ~OwnTemp() {
    ::unsetenv("TMPDIR");
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  OwnTemp(const OwnTemp&) = delete;
  OwnTemp& operator=(const OwnTemp&) = delete;
  const fs::path& root() const { return root_; }

 private:
  fs::path root_;
};

void RunList(const std::vector<Command>& commands, Heard& heard, int jobs = 1) {
  test::RealPrograms real;
  real.programs.runList(commands, RunOptions{.jobs = jobs}, heard);
}

TEST(DosRun, BuildInOneSessionFromADirectoryDosCannotName) {
  DosProject p;
  ChangeDir here(p.dir.path() / "my game");
  p.dir.write("my game/linktemp", " MAIN+\r\nUTIL\r\nGAME.EXE\r\n\r\n\r\n");
  std::vector<Command> commands = {p.source("MAIN.BAS", "SAY main compiled\r\n"),
                                   p.source("UTIL.BAS", "SAY util compiled\r\n"), p.link()};
  Heard heard;
  RunList(commands, heard);
  EXPECT_EQ(heard.events,
            Events({"start 0", "end 0 0", "start 1", "end 1 0", "start 2", "end 2 0"}));
  EXPECT_EQ(heard.text[0], "main compiled\r\n");
  EXPECT_EQ(heard.text[1], "util compiled\r\n");
  EXPECT_TRUE(p.inGame("MAIN.OBJ") && p.inGame("UTIL.OBJ") && p.inGame("GAME.EXE"));
  EXPECT_EQ(p.dir.read("my game/GAME.EXE"), "MAIN.OBJ\r\nUTIL.OBJ\r\n") << "the linker ran last";
}

TEST(DosRun, FailureInTheMiddleStopsTheRunWithItsExitCode) {
  DosProject p;
  ChangeDir here(p.dir.path() / "my game");
  std::vector<Command> commands = {
      p.source("A.BAS", "SAY a\r\n"), p.source("B.BAS", "SAY b\r\nERROR Syntax error\r\n"),
      p.source("C.BAS", "SAY c\r\n"), p.source("D.BAS", "SAY d\r\n"), p.link()};
  for (int jobs : {1, 3}) {
    Heard heard;
    RunList(commands, heard, jobs);
    // In sessions of their own, B may fail before A's session starts A,
    // which is then never started, and never told of.
    if (jobs > 1 && !heard.events.empty() && heard.events.front() == "start 1")
      EXPECT_EQ(heard.events, Events({"start 1", "end 1 1"}));
    else EXPECT_EQ(heard.events, Events({"start 0", "end 0 0", "start 1", "end 1 1"})) << jobs;
    EXPECT_EQ(heard.text[1], "b\r\nBC: error: Syntax error\r\n");
    EXPECT_FALSE(p.inGame("B.OBJ"));
    // In sessions of their own, C and D may have compiled before B failed.
    if (jobs == 1) {
      EXPECT_FALSE(p.inGame("C.OBJ") || p.inGame("D.OBJ")) << "none after a failure";
    }
  }
  // The rebuild after the fix: the failing module and those after it.
  p.dir.write("source_files/B.BAS", "SAY b fixed\r\n");
  p.dir.write("source_files/D.BAS", "EXIT 200\r\n");
  Heard heard;
  RunList({commands[1], commands[2], commands[3]}, heard);
  EXPECT_EQ(heard.events,
            Events({"start 0", "end 0 0", "start 1", "end 1 0", "start 2", "end 2 200"}))
      << "every exit code exactly";
}

TEST(DosRun, SharedAmongSessionsEveryModuleInListOrder) {
  DosProject p;
  ChangeDir here(p.dir.path() / "my game");
  std::vector<Command> commands;
  std::string link;
  for (char m = 'A'; m <= 'F'; ++m) {
    commands.push_back(p.source(std::string(1, m) + ".BAS", std::string("SAY ") + m + "\r\n"));
    link += std::string(1, m) + (m < 'F' ? "+\r\n" : "\r\n");
  }
  p.dir.write("my game/linktemp", link + "ALL.EXE\r\n\r\n\r\n");
  commands.push_back(p.link());
  Heard heard;
  RunList(commands, heard, 3);
  std::vector<std::string> expected;
  for (int i = 0; i <= 6; ++i) {
    expected.push_back("start " + std::to_string(i));
    expected.push_back("end " + std::to_string(i) + " 0");
  }
  EXPECT_EQ(heard.events, expected);
  EXPECT_EQ(heard.text[5], "F\r\n");
  EXPECT_EQ(p.dir.read("my game/ALL.EXE"),
            "A.OBJ\r\nB.OBJ\r\nC.OBJ\r\nD.OBJ\r\nE.OBJ\r\nF.OBJ\r\n");
}

TEST(DosRun, ResponseFilePathDosCannotNameIsRefusedBeforeTheLink) {
  DosProject p;
  ChangeDir here(p.dir.path() / "my game");
  p.dir.write("my game/linktemp",
              " MAIN\r\nGAME.EXE\r\n\r\n" + p.dos("long_libraries/EXTRA.LIB") + "\r\n\r\n");
  Heard heard;
  RunList({p.source("MAIN.BAS", "SAY main\r\n"), p.link()}, heard);
  EXPECT_EQ(heard.events, Events({"start 0", "end 0 0", "start 1", "end 1 -1"}));
  EXPECT_NE(heard.text[1].find("the library " + p.dos("long_libraries/EXTRA.LIB")),
            std::string::npos)
      << heard.text[1];
  EXPECT_NE(heard.text[1].find("set the path to library files or the libraries to link with"),
            std::string::npos)
      << heard.text[1];
  EXPECT_FALSE(p.inGame("GAME.EXE"));
}

TEST(DosRun, NativeCompilerThenDosLinkerAfterIt) {
  DosProject p;
  ChangeDir here(p.dir.path() / "my game");
  p.dir.write("my game/linktemp", " MAIN\r\nGAME.EXE\r\n\r\n\r\n");
  p.dir.write("my game/MAIN.OBJ", "native object");
  Heard heard;
  RunList({{"/bin/true", {}}, {"/bin/true", {}}, p.link()}, heard);
  EXPECT_EQ(heard.events,
            Events({"start 0", "end 0 0", "start 1", "end 1 0", "start 2", "end 2 0"}));
  EXPECT_EQ(p.dir.read("my game/GAME.EXE"), "MAIN.OBJ\r\n");
  heard = Heard{};
  RunList({{"/bin/false", {}}, p.link()}, heard);
  EXPECT_EQ(heard.events, Events({"start 0", "end 0 1"})) << "no link after a failed compile";
}

TEST(DosRun, BlankInsideAPathIsRefused) {
  DosProject p;
  ChangeDir here(p.dir.path() / "my game");
  p.dir.write("source files/A.BAS", "SAY a\r\n");
  Heard heard;
  RunList({{p.tool("BC.EXE"), WordsOfText(p.dos("source files/A.BAS") + ";")}}, heard);
  EXPECT_EQ(heard.events, Events({"start 0", "end 0 -1"}));
  EXPECT_NE(heard.text[0].find("a blank cannot stand inside a DOS path"), std::string::npos)
      << heard.text[0];
}

TEST(DosRun, CorruptProgramIsAFailedModuleNeverACompiledOne) {
  DosProject p;
  ChangeDir here(p.dir.path() / "my game");
  p.dir.write("dos tools/BC.EXE", "MZ\x90\x00 this is no program at all, only junk");
  Heard heard;
  RunList({p.source("A.BAS", "SAY a\r\n"), p.link()}, heard);
  EXPECT_EQ(heard.events, Events({"start 0", "end 0 -1"}));
  EXPECT_NE(heard.text[0].find("no DOS program"), std::string::npos) << heard.text[0];
}

TEST(DosRun, ProgramGoneBeforeItsTurnIsNotStartedNeverCompiled) {
  DosProject p;
  ChangeDir here(p.dir.path() / "my game");
  p.dir.write("dos tools/BC2.EXE", p.dir.read("dos tools/BC.EXE"));
  Command second = p.source("B.BAS", "SAY b\r\n");
  second.program = p.tool("BC2.EXE");
  const fs::path gone = p.tool("BC2.EXE");
  OwnTemp temp;
  std::thread remover([&temp, gone] {
    for (int tries = 0; tries < 400 && !test::DosRunStarted(temp.root()); ++tries)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    fs::remove(gone);
  });
  Heard heard;
  RunList({p.source("A.BAS", "SLOW 10\r\n"), second, p.link()}, heard);
  remover.join();
  EXPECT_EQ(heard.events, Events({"start 0", "end 0 0", "start 1", "end 1 -1"}));
  EXPECT_FALSE(p.inGame("B.OBJ"));
}

TEST(DosRun, OutputArrivesWhileTheModuleRuns) {
  DosProject p;
  ChangeDir here(p.dir.path() / "my game");
  Heard heard;
  // DOSBox writes a DOS program's file through a buffer of 4 KB: 70
  // lines of 80 characters reach the file in pieces.
  RunList({p.source("SLOW.BAS", "SLOW 70\r\n")}, heard);
  EXPECT_EQ(heard.events, Events({"start 0", "end 0 0"}));
  std::string lines;
  for (int i = 0; i < 70; ++i)
    lines += "BC: still compiling, one line after the other, to be shown while it runs....\r\n";
  EXPECT_EQ(heard.text[0], lines);
  EXPECT_GT(heard.pieces[0], 1) << "looked at while it was written";
}

TEST(DosRun, InterruptEndsTheSessionAndLeavesNothingBehind) {
  DosProject p;
  ChangeDir here(p.dir.path() / "my game");
  OwnTemp temp;
  const fs::path root = temp.root();
  pthread_t self = ::pthread_self();
  std::thread interrupter([self, &root] {
    for (int tries = 0; tries < 400 && !test::DosRunStarted(root); ++tries)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::pthread_kill(self, SIGINT);
  });
  Heard heard;
  RunList({p.source("HANG.BAS", "SAY waiting\r\nHANG\r\n"), p.source("B.BAS", "SAY b\r\n")}, heard);
  interrupter.join();
  EXPECT_EQ(heard.events, Events({"start 0", "interrupted", "end 0 256"}));
  EXPECT_EQ(heard.text[0], "waiting\r\n");
  EXPECT_TRUE(fs::is_empty(root)) << "the private directory is gone";
}

// Wants every further command whatever the status, as a caller that leaves
// the deciding to the run may.
struct WantsAll : test::HeardRun {
  bool ended(std::size_t i, int status) override {
    HeardRun::ended(i, status);
    return true;
  }
};

// A list of DOS and native programs runs stretch by stretch: the native
// stretch after a DOS one starts only once every DOS command has ended,
// and not at all after one that ran only in part.
TEST(MixedList, ADosStretchThatRanOnlyInPartStartsNoNativeStretchAfterIt) {
  test::TempDir dir;  // no DOSBox in it: the DOS stretch is refused at its first command
  test::SearchPath path(dir.path().string());
  test::RealPrograms real;
  const std::vector<Command> commands = {
      {"/A.EXE", {}}, {"/B.EXE", {}}, {"/bin/true", {}, true}};
  std::vector<std::string> natives;
  WantsAll heard;
  RunMixedList(
      real.machine, commands, {true, true, false}, RunOptions{}, heard,
      [&](std::span<const Command> stretch, RunObserver&) {
        for (const Command& c : stretch) natives.push_back(c.program);
      },
      DosRunOptions{.dosbox = "", .tempRoot = dir.path().string()});
  EXPECT_EQ(heard.events, test::Events({"start 0", "end 0 -1"}));
  EXPECT_TRUE(natives.empty()) << "the native stretch started after " << natives.size();
}

}  // namespace
}  // namespace kaven::programs

#endif  // KAVEN_DOS_PROGRAMS_DIR
