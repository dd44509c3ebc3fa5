// Several modules compiling at once (/J n): the same build as one after the
// other, its output in list order, the first failure in list order told, and
// nothing started after a failure.
#include <gtest/gtest.h>

#include <algorithm>

#include "build_fixture.h"
#include "dos/text_utils.h"

namespace kaven {
namespace {

using Lines = std::vector<std::string>;

const Lines kModules = {"A", "B", "C", "D", "E", "F"};

// A program of six modules whose compilers end out of order: the one
// started last ends first.  Each compiler writes two lines.
struct JobsTest : test::BuildFixture {
  JobsTest() {
    std::string list;
    for (const std::string& m : kModules) {
      dir.write("SRC/" + m + ".BAS", m + "\r\n");
      list += m + ".BAS\r\n";
    }
    dir.write("SRC/PROG.MAK", list);
    tools.outOfOrder = true;
    tools.writes = [](const test::FakeRunner::Run& run) { return Said(run); };
  }
  // Tests of many cases build one program for each.
  void TestBody() override {}
  static std::string Said(const test::FakeRunner::Run& run) {
    if (run.tool() != "BC.EXE") return "linked\n";
    return "compiling " + run.arguments + "\n" + "done\n";
  }
  // The same build one module after the other: each compiler writes on
  // standard output itself.
  void OneAfterTheOther() {
    app.options.jobs = 1;
    tools.onRun = [this](const test::FakeRunner::Run& run) { h.out.text += Said(run); };
  }
  static std::string Source(const std::string& m) { return "SRC\\" + m + ".BAS"; }
  Lines Compiled() const {
    Lines names;
    for (const std::string& arguments : tools.Compiled())
      names.push_back(arguments.substr(4, arguments.find('.') - 4));
    return names;
  }
  std::string ArchiveBits() {
    std::string bits;
    for (const std::string& m : kModules) bits += ArchiveSet(Source(m)) ? m : ".";
    return bits;
  }
};

// Batch mode: the output is the serial build's, line for line, and every
// module compiled has its archive bit cleared.
TEST_F(JobsTest, TheOutputIsTheSerialBuildsInListOrder) {
  app.options.jobs = 4;
  ASSERT_EQ(BatchBuild(), 0);
  const std::string sideBySide = Output();
  EXPECT_EQ(tools.mostAtOnce, 4u);
  EXPECT_EQ(Compiled(), kModules);
  EXPECT_EQ(tools.Linked(), Lines{"@linktemp"});
  EXPECT_EQ(tools.runs.back().tool(), "LINK.EXE");
  if (dir.keepsExtendedAttributes()) {
    EXPECT_EQ(ArchiveBits(), "......");
  }

  for (const std::string& m : kModules) std::filesystem::remove(dir.path() / (m + ".OBJ"));
  h.out.text.clear();
  tools.runs.clear();
  OneAfterTheOther();
  ASSERT_EQ(BatchBuild(), 0);
  EXPECT_EQ(sideBySide, Output());
  EXPECT_NE(Output().find("Module name: SRC\\A.BAS\r\n\r\ncompiling SRC\\A.BAS;\ndone\n"
                          "Module name: SRC\\B.BAS\r\n"),
            std::string::npos)
      << Output();
}

// One compile at a time, a native compiler has the terminal to itself, as
// without /J; only compiles side by side hand their output to kaven.
TEST_F(JobsTest, OnlyCompilesSideBySideHaveTheirOutputKeptApart) {
  for (const int jobs : {1, 3}) {
    JobsTest t;
    t.app.options.jobs = jobs;
    ASSERT_EQ(t.BatchBuild(), 0);
    ASSERT_EQ(t.tools.listOptions.size(), 1u);
    EXPECT_EQ(t.tools.listOptions[0].jobs, jobs);
    EXPECT_EQ(t.tools.listOptions[0].keepOutputApart, jobs > 1) << jobs;
  }
}

// Standard output knows whose text it gets: a DOS compiler's is code page
// 437, a native linker's the host's own.
TEST_F(JobsTest, EachToolsOutputIsToldAsTheTextOfItsKindOfProgram) {
  app.options.jobs = 2;
  tools.dosProgram = [](const std::string& program) { return program.ends_with("/BC.EXE"); };
  ASSERT_EQ(BatchBuild(), 0);
  std::string compilers;
  for (const std::string& m : kModules) compilers += "compiling " + Source(m) + ";\ndone\n";
  EXPECT_EQ(h.out.dosOutput, compilers);
  EXPECT_TRUE(Output().ends_with("linked\n")) << Output();
}

// A runner that still runs one module at a time (DOS compilers in one
// session), its compilers writing on the output themselves: each module's
// name comes before what its compiler writes, as without /J.
TEST_F(JobsTest, ARunnerOfOneAtATimeShowsEachNameBeforeItsOutput) {
  OneAfterTheOther();
  ASSERT_EQ(BatchBuild(), 0);
  const std::string serial = Output();
  for (const std::string& m : kModules) std::filesystem::remove(dir.path() / (m + ".OBJ"));
  h.out.text.clear();
  tools.outOfOrder = false;
  app.options.jobs = 8;
  ASSERT_EQ(BatchBuild(), 0);
  EXPECT_EQ(Output(), serial);
}

// A to D run, and D, started last, ends first and fails: nothing after it
// starts, A to C finish (those that end well are marked compiled), and the
// first failing module in list order is told after the output of the
// modules before it.
TEST_F(JobsTest, AFailureStartsNothingMoreAndTheFirstInListOrderIsTold) {
  struct Case {
    std::vector<std::pair<std::string, int>> rules;
    std::string told;
    std::string shownLast;
  };
  const Case cases[] = {
      {{{"D.BAS", 1}}, "\r\nErrors in SRC\\D.BAS\r\n", "D"},
      {{{"D.BAS", 1}, {"C.BAS", 2}}, "\r\nErrors in SRC\\C.BAS\r\n", "C"},
      {{{"D.BAS", 256}, {"B.BAS", 5}}, "\r\nErrors in SRC\\B.BAS\r\n", "B"},
      {{{"C.BAS", 256}, {"D.BAS", 256}}, "\r\n    KAVEN.EXE - Batch aborted by user\r\n", "C"},
  };
  for (const Case& c : cases) {
    JobsTest t;
    t.app.options.jobs = 4;
    t.tools.compileRules = c.rules;
    EXPECT_EQ(t.BatchBuild(), 50);
    EXPECT_EQ(t.Compiled(), (Lines{"A", "B", "C", "D"}));  // E and F never start
    EXPECT_EQ(t.tools.Linked(), Lines{});
    const std::string out = t.Output();
    const std::string last = "Module name: SRC\\" + c.shownLast + ".BAS\r\n";
    ASSERT_NE(out.find(last), std::string::npos) << out;
    EXPECT_TRUE(out.ends_with(c.told)) << out;
    // Nothing after the failure told is shown.
    EXPECT_EQ(out.find("Module name: ", out.find(last) + 1), std::string::npos) << out;
    if (t.ArchiveSet(Source("A"))) continue;  // no extended attributes
    std::string bits;
    for (const std::string& m : kModules) {
      bool failed = false;
      for (const auto& [text, status] : c.rules) failed |= text == m + ".BAS";
      bits += failed || m == "E" || m == "F" ? m : ".";
    }
    EXPECT_EQ(t.ArchiveBits(), bits) << c.told;
  }
}

// A runner that stopped on a failure elsewhere may have left modules
// before it unrun: none of them counts as compiled.  The first module in
// list order that failed is told; without one, the first that never ran.
TEST_F(JobsTest, AModuleThatNeverRanIsNoCompiledOne) {
  struct Case {
    std::vector<std::size_t> leftOut;
    std::vector<std::pair<std::string, int>> rules;
    std::string told;  // on the status line, and in a line of its own
  };
  const Case cases[] = {
      {{1, 2}, {{"D.BAS", 1}}, "Errors in SRC\\D.BAS"},
      {{1}, {}, "Could not start BC.EXE for SRC\\B.BAS"},
  };
  for (const Case& c : cases) {
    for (const bool batch : {true, false}) {
      JobsTest t;
      t.app.options.jobs = 4;
      t.tools.compileRules = c.rules;
      t.tools.leavesOut = [&c](std::size_t i) {
        return std::find(c.leftOut.begin(), c.leftOut.end(), i) != c.leftOut.end();
      };
      if (batch) {
        EXPECT_EQ(t.BatchBuild(), 50);
        EXPECT_TRUE(t.Output().ends_with("\r\n" + c.told + "\r\n")) << t.Output();
        EXPECT_EQ(t.tools.Linked(), Lines{});
        continue;
      }
      t.OnMainScreen();
      test::WaitScreens waits(t.h);
      t.Build();
      ASSERT_EQ(waits.count(), 1u);
      const std::string module = c.told.substr(c.told.rfind(' ') + 1);
      const std::string line = c.rules.empty() ? c.told : module + " has errors ";
      EXPECT_EQ(Trim(waits.row(0, 25, 14)), line + " - press any key");
      EXPECT_EQ(test::RowText(t.con, 1, 22, 20), "Morvath Version 1.22");
      EXPECT_EQ(t.tools.Linked(), Lines{});
    }
  }
}

// kaven itself interrupted while compilers that go on after it run side by
// side: nothing more starts, no module is marked compiled, nothing links,
// and the interrupt is told; unattended kaven then ends by SIGINT.
TEST_F(JobsTest, AnInterruptOfKavenStopsTheBuildThoughTheCompilersEndWell) {
  app.options.jobs = 3;
  tools.interrupts = [](const test::FakeRunner::Run& run) {
    return run.arguments.starts_with("SRC\\C.BAS");
  };
  EXPECT_EQ(BatchBuild(), 50);
  EXPECT_EQ(endSignal, 2);
  EXPECT_EQ(result, BuildResult::Interrupted);
  EXPECT_EQ(Compiled(), (Lines{"A", "B", "C"}));
  EXPECT_EQ(tools.Linked(), Lines{});
  EXPECT_TRUE(Output().ends_with("\r\n    KAVEN.EXE - Batch aborted by user\r\n")) << Output();
  EXPECT_EQ(ArchiveBits(), "ABCDEF");
}

// On the main screen the failure is told under the failing module's own
// output, with the serial build's texts.
// On the screen too each module is shown whole in its turn, also one that
// ended while a module before it still ran: each module's screen reaches
// the terminal, and its scrollback, before the next one clears it.
TEST_F(JobsTest, OnTheScreenEveryModuleReachesTheTerminalInListOrder) {
  app.options.jobs = 6;
  OnMainScreen();
  Build();
  const auto& screens = h.display.clearedScreens;
  ASSERT_EQ(screens.size(), kModules.size()) << "one for each module; the link's is the last";
  for (std::size_t i = 0; i < kModules.size(); ++i) {
    EXPECT_EQ(Trim(test::RowText(screens[i], 1)), "Module name: " + Source(kModules[i])) << i;
    EXPECT_EQ(Trim(test::RowText(screens[i], 3)), "compiling " + Source(kModules[i]) + ";") << i;
  }
}

TEST_F(JobsTest, OnTheScreenTheFailingModulesOutputCarriesTheStatusLine) {
  const std::pair<int, std::string> cases[] = {
      {1, "SRC\\C.BAS has errors  - press any key"},
      {256, "User abort  - press any key"},
  };
  for (const auto& [status, line] : cases) {
    JobsTest t;
    t.app.options.jobs = 3;
    t.tools.compileRules = {{"C.BAS", status}};
    t.OnMainScreen();
    test::WaitScreens waits(t.h);
    t.Build();
    ASSERT_EQ(waits.count(), 1u);
    EXPECT_EQ(Trim(waits.row(0, 25, 14)), line);
    EXPECT_EQ(Trim(waits.row(0, 1)), "Module name: SRC\\C.BAS");
    EXPECT_EQ(Trim(waits.row(0, 3)), "compiling SRC\\C.BAS;");
    EXPECT_EQ(Trim(waits.row(0, 4)), "done");
    EXPECT_EQ(t.Compiled(), (Lines{"A", "B", "C"}));
  }
}

}  // namespace
}  // namespace kaven
