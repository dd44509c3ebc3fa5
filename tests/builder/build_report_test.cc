// Every way a build fails once it is under way or before, as the two
// reports tell it: what the build told in order, the texts on the screen and
// on standard output, and what follows (the main screen drawn anew after a
// status line; nothing at all after a batch's last line).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/main_screen.h"
#include "build_fixture.h"
#include "support/table.h"

namespace kaven {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

struct ReportFixture : test::BuildFixture {
  void TestBody() override {}
};

struct FailureCase {
  const char* name;
  std::function<void(ReportFixture&)> arrange;
  BuildResult result;
  Lines told;            // what the build told, its tools' output aside
  int row;               // where the failure waits: 12 a message box, 25 the status line
  std::string onScreen;  // the text there
  std::string batch;     // all of standard output unattended
};

const std::string kModule = "Module name: SRC\\PROG.BAS\r\n\r\n";
const Lines kCompiled = {"tools", "module SRC\\PROG.BAS"};

Lines Then(Lines lines, std::initializer_list<std::string> more) {
  lines.insert(lines.end(), more);
  return lines;
}

void CompilerEnds(ReportFixture& t, int status) { t.tools.compileRules = {{"PROG", status}}; }
void KavenInterruptedIn(ReportFixture& t, std::string tool) {
  t.tools.interrupts = [tool](const test::FakeRunner::Run& run) { return run.tool() == tool; };
}

const FailureCase kFailures[] = {
    {"a check",
     [](ReportFixture& t) { fs::remove(t.dir.path() / "TOOLS/BC.EXE"); },
     BuildResult::Refused,
     {"failed Check Could not locate BC.EXE", "ended Refused"},
     12,
     "Could not locate BC.EXE",
     "Could not locate BC.EXE\r\n"},
    {"a compile with errors", [](ReportFixture& t) { CompilerEnds(t, 1); }, BuildResult::Failed,
     Then(kCompiled, {"failed CompileErrors SRC\\PROG.BAS", "ended Failed"}), 25,
     "SRC\\PROG.BAS has errors  - press any key", kModule + "\r\nErrors in SRC\\PROG.BAS\r\n"},
    {"a compiler that stayed resident", [](ReportFixture& t) { CompilerEnds(t, 3 * 256); },
     BuildResult::Failed,
     Then(kCompiled, {"failed CompilerResident SRC\\PROG.BAS", "ended Failed"}), 25,
     "SRC\\PROG.BAS has errors  - press any key", kModule},
    {"a compiler not started", [](ReportFixture& t) { CompilerEnds(t, -1); }, BuildResult::Failed,
     Then(kCompiled, {"failed CompilerNotStarted SRC\\PROG.BAS", "ended Failed"}), 25,
     "Could not start BC.EXE for SRC\\PROG.BAS - press any key",
     kModule + "\r\nCould not start BC.EXE for SRC\\PROG.BAS\r\n"},
    {"a compile ended by an interrupt kaven never had",
     [](ReportFixture& t) { CompilerEnds(t, 256); }, BuildResult::Failed,
     Then(kCompiled, {"failed Interrupted SRC\\PROG.BAS", "ended Failed"}), 25,
     "User abort  - press any key", kModule + "\r\n    KAVEN.EXE - Batch aborted by user\r\n"},
    {"kaven interrupted in a compile that went on to its end",
     [](ReportFixture& t) { KavenInterruptedIn(t, "BC.EXE"); }, BuildResult::Interrupted,
     Then(kCompiled, {"failed Interrupted ", "ended Interrupted"}), 25,
     "User abort  - press any key", kModule + "\r\n    KAVEN.EXE - Batch aborted by user\r\n"},
    {"kaven interrupted in the link", [](ReportFixture& t) { KavenInterruptedIn(t, "LINK.EXE"); },
     BuildResult::Interrupted,
     Then(kCompiled, {"link", "failed Interrupted ", "ended Interrupted"}), 25,
     "User abort  - press any key", kModule + "\r\n    KAVEN.EXE - Batch aborted by user\r\n"},
    {"a response file not written",
     [](ReportFixture& t) {
       t.files
           .fail(test::FsOp::CreateLocked,
                 host::DosStatus::DeviceError(host::device_code::kWriteProtect))
           .onPath("linktemp");
     },
     BuildResult::Failed,
     Then(kCompiled, {"failed ResponseFileUnwritten Bad file number", "ended Failed"}), 25,
     "ERROR: Bad file number - press any key", kModule + "Bad file number\r\n"},
    {"a failed link", [](ReportFixture& t) { t.tools.linkStatus = 1; }, BuildResult::Failed,
     Then(kCompiled, {"link", "failed LinkFailed ", "ended Failed"}), 25,
     "Errors were detected while linking - press any key", kModule},
};

// The message box puts back what it covered, the mark included; after a
// status line the main screen is drawn anew, on kaven's own screen.
TEST(BuildReportTest, OnTheScreenEachFailureWaitsForAKeyThenTheMainScreenIsBack) {
  test::ForEachRow(kFailures, [](const FailureCase& c) {
    ReportFixture t;
    c.arrange(t);
    t.OnMainScreen();
    DrawMainScreen(t.app);
    PrintAt(t.con, "X", 2, 1, 7);
    test::WaitScreens waits(t.h);
    t.Build();
    EXPECT_EQ(t.result, c.result);
    EXPECT_EQ(t.log.told(), c.told);
    ASSERT_EQ(waits.count(), 1u);
    EXPECT_NE(waits.row(0, c.row).find(c.onScreen), std::string::npos) << waits.row(0, c.row);
    EXPECT_EQ(test::RowText(t.con, 1, 22, 20), "Morvath Version 1.22");
    EXPECT_EQ(test::RowText(t.con, 2, 1, 1), c.row == 12 ? "X" : " ");
    EXPECT_FALSE(t.h.display.onShellScreen);
    EXPECT_EQ(t.Output(), "");
  });
}

TEST(BuildReportTest, UnattendedEachFailureIsTheLastThingWrittenAndExitCode50Follows) {
  test::ForEachRow(kFailures, [](const FailureCase& c) {
    ReportFixture t;
    c.arrange(t);
    EXPECT_EQ(t.BatchBuild(), 50);
    EXPECT_EQ(t.result, c.result);
    EXPECT_EQ(t.endSignal, c.result == BuildResult::Interrupted ? 2 : 0) << "by SIGINT";
    EXPECT_EQ(t.log.told(), c.told);
    EXPECT_EQ(t.Output(), c.batch);
    EXPECT_EQ(t.h.keys.waits, 0);
  });
}

// What the editor of Alt+E is handed: the source of the module whose
// compile failed, from the build that last ran its tools.
TEST(BuildReportTest, TheSourceOfAFailedCompileIsKeptUntilABuildCompilesWell) {
  ReportFixture t;
  t.dir.write("SRC/PROG.MAK", "SRC\\PROG.BAS\r\nSRC\\util.bas\r\n");
  t.dir.write("SRC/Util.Bas", "PRINT\r\n");
  t.OnMainScreen();
  const auto build = [&t] {
    t.h.keys.type({'x'});
    t.Build();
  };
  t.tools.compileRules = {{"util", 1}};
  build();
  EXPECT_EQ(t.result, BuildResult::Failed);
  EXPECT_EQ(t.app.failedSource, (t.dir.path() / "SRC/Util.Bas").string());

  fs::rename(t.dir.path() / "TOOLS/BC.EXE", t.dir.path() / "TOOLS/BC.OLD");
  build();
  EXPECT_EQ(t.result, BuildResult::Refused);
  EXPECT_EQ(t.app.failedSource, (t.dir.path() / "SRC/Util.Bas").string()) << "nothing compiled";

  fs::rename(t.dir.path() / "TOOLS/BC.OLD", t.dir.path() / "TOOLS/BC.EXE");
  t.tools.compileRules = {};
  t.tools.linkStatus = 1;
  build();
  EXPECT_EQ(t.result, BuildResult::Failed);
  EXPECT_EQ(t.app.failedSource, "");
}

}  // namespace
}  // namespace kaven
