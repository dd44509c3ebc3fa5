// The link phase on real files: the response file as the linker reads it,
// its deletion, and every way the link can fail.
#include "builder/link_phase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/main_screen.h"
#include "build_fixture.h"
#include "dos/text_utils.h"
#include "host/processes.h"

namespace kaven {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kStatusPrompt = " - press any key";

struct LinkPhaseTest : test::BuildFixture {
  BuildState build;
  LinkPhaseTest() {
    build.linkerPrefix = "TOOLS\\";
    build.modules = {"C:\\SRC\\PROG.BAS"};
  }
  BuildResult LinkAlone(BuildReport& report) { return LinkProgram(app, build, report); }
  void Link() {
    Decide([this](BuildReport& report) { return LinkAlone(report); });
  }
  int BatchLink() {
    return Batch([this](BuildReport& report) { return LinkAlone(report); });
  }
  bool MainScreenShown() { return test::RowText(con, 1, 22, 20) == "Morvath Version 1.22"; }
};

TEST_F(LinkPhaseTest, TheLinkerReadsTheResponseFileWhichIsThenDeleted) {
  build.modules = {"C:\\SRC\\MAIN.BAS", "C:\\SRC\\UTIL.BAS"};
  Set(LinkSwitches, "/EX /NOD");
  Set(StubPath, "C:\\TOOLS\\STUBS");
  Set(StubFiles, "NOCOM.OBJ NOLPT.OBJ");
  Set(ExeName, "MAIN.EXE");
  Set(LibraryPath, "C:\\TOOLS\\LIB");
  Set(Libraries, "TOOLS.LIB D:\\LIB\\EXTRA.LIB");
  tools.onRun = [this](const test::FakeRunner::Run&) { EXPECT_EQ(log.events.back(), "link"); };
  Link();

  EXPECT_EQ(tools.responseFile,
            "/EX /NOD MAIN+\r\nUTIL+\r\n"
            "C:\\TOOLS\\STUBS\\NOCOM.OBJ+\r\nC:\\TOOLS\\STUBS\\NOLPT.OBJ\r\n"
            "MAIN.EXE\r\n\r\nC:\\TOOLS\\LIB\\TOOLS.LIB+\r\nD:\\LIB\\EXTRA.LIB\r\n\r\n");
  ASSERT_EQ(tools.runs.size(), 1u);
  EXPECT_EQ(tools.runs[0].arguments, "@linktemp");
  EXPECT_EQ(fs::path(tools.runs[0].program), fs::current_path() / "TOOLS" / "LINK.EXE");
  EXPECT_FALSE(dir.exists("linktemp"));
  EXPECT_EQ(result, BuildResult::Built);
  EXPECT_EQ(Output(), "");
}

TEST_F(LinkPhaseTest, TheShortestFileHasFourLines) {
  Set(ExeName, "");
  Link();
  EXPECT_EQ(tools.responseFile, " PROG\r\n\r\n\r\n\r\n");
}

TEST_F(LinkPhaseTest, ABlankLinkerPathRunsTheLinkerOfTheCurrentDirectory) {
  dir.write("LINK.EXE", "");
  build.linkerPrefix = "";
  Link();
  ASSERT_EQ(tools.runs.size(), 1u);
  EXPECT_EQ(fs::path(tools.runs[0].program), fs::current_path() / "LINK.EXE");
}

TEST_F(LinkPhaseTest, ALeftoverResponseFileIsOverwrittenWhole) {
  dir.write("linktemp", std::string(2000, 'x'));
  Link();
  EXPECT_EQ(tools.responseFile, " PROG\r\nPROG.EXE\r\n\r\n\r\n");
  EXPECT_FALSE(dir.exists("linktemp"));
}

TEST_F(LinkPhaseTest, ASymbolicLinkNamedLinktempIsReplacedNeverWrittenThrough) {
  dir.write("precious", "keep me");
  fs::create_symlink(dir.path() / "precious", dir.path() / "linktemp");
  Link();
  EXPECT_EQ(dir.read("precious"), "keep me");
  EXPECT_FALSE(tools.responseFileWasLink);
  EXPECT_EQ(tools.responseFile, " PROG\r\nPROG.EXE\r\n\r\n\r\n");
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir.path() / "linktemp")));
}

TEST_F(LinkPhaseTest, AHardLinkNamedLinktempIsReplacedAndItsOtherFileKept) {
  dir.write("precious", "keep me");
  fs::create_hard_link(dir.path() / "precious", dir.path() / "linktemp");
  Link();
  EXPECT_EQ(dir.read("precious"), "keep me");
  EXPECT_EQ(tools.responseFile, " PROG\r\nPROG.EXE\r\n\r\n\r\n");
  EXPECT_FALSE(dir.exists("linktemp"));
}

// Another build in this directory holds linktemp while its linker reads it:
// this one waits, saying so, and writes its own file only once the other is
// done with its own.
TEST_F(LinkPhaseTest, ALinkWaitsWhileAnotherBuildHoldsTheResponseFile) {
  host::PosixFileSystem otherBuild;
  int otherHandle = -1, otherLock = -1;
  ASSERT_TRUE(otherBuild.createLocked(dir.dos() + "linktemp", otherHandle, otherLock).ok());
  std::uint32_t done = 0;
  ASSERT_TRUE(otherBuild.write(otherHandle, "theirs", 6, done).ok());
  ASSERT_TRUE(otherBuild.close(otherHandle).ok());
  std::string statusWhileWaiting;
  std::uint32_t firstTry = 0;
  files.beforeCall = [&](test::FsOp op, std::string_view) {
    if (op == test::FsOp::CreateLocked && files.calls(op) == 1) firstTry = h.clock.now;
    if (op != test::FsOp::CreateLocked || files.calls(op) != 3) return;
    EXPECT_GE(h.clock.now - firstTry, 2u) << "a tick at least between two tries";
    statusWhileWaiting = test::RowText(con, 25);
    EXPECT_EQ(dir.read("linktemp"), "theirs");
    ASSERT_TRUE(otherBuild.removeLocked(otherLock).ok());
  };
  OnMainScreen();
  DrawMainScreen(app);  // its key line on row 25 gives way to the message
  Link();
  const std::string waiting = "Waiting for another build in this directory to end";
  EXPECT_EQ(statusWhileWaiting,
            std::string(13, ' ') + waiting + std::string(80 - 13 - waiting.size(), ' '));
  EXPECT_EQ(tools.responseFile, " PROG\r\nPROG.EXE\r\n\r\n\r\n");
  EXPECT_EQ(tools.Linked().size(), 1u);
  EXPECT_FALSE(dir.exists("linktemp"));
  EXPECT_EQ(std::count(log.events.begin(), log.events.end(), "wait"), 1) << "told once";

  // Unattended, the wait is as long, and silent.
  ASSERT_TRUE(otherBuild.createLocked(dir.dos() + "linktemp", otherHandle, otherLock).ok());
  ASSERT_TRUE(otherBuild.close(otherHandle).ok());
  files.beforeCall = [&](test::FsOp op, std::string_view) {
    if (op == test::FsOp::CreateLocked && files.calls(op) == 6) {
      EXPECT_TRUE(otherBuild.unlock(otherLock).ok());
    }
  };
  EXPECT_EQ(BatchLink(), 0);
  EXPECT_EQ(Output(), "");
  EXPECT_EQ(tools.Linked().size(), 2u);
}

// kaven ended by SIGTERM or SIGHUP while the linker runs: once the linker
// has gone, the response file goes too, and its lock with it.
TEST_F(LinkPhaseTest, ALinkCutShortBySignalDeletesTheResponseFile) {
  tools.onRun = [](const test::FakeRunner::Run&) { throw host::EndedBySignal{15}; };
  EXPECT_THROW(Link(), host::EndedBySignal);
  EXPECT_FALSE(dir.exists("linktemp"));
  host::PosixFileSystem next;
  int handle = -1, lock = -1;
  EXPECT_TRUE(next.createLocked(dir.dos() + "linktemp", handle, lock).ok());
}

// The file and its lock are gone before the failure waits for its key: another
// build in this directory need not wait for it.
TEST_F(LinkPhaseTest, AFailedLinkIsToldUnderTheLinkersOutputAndTheFileIsDeletedFirst) {
  for (int status : {1, 2 * 256, 256 + 3, -1}) {
    SCOPED_TRACE(status);
    tools.linkStatus = status;
    OnMainScreen();
    test::WaitScreens waits(h);
    const auto shoot = h.keys.onWait;
    bool heldAtTheKey = true;
    h.keys.onWait = [&] {
      shoot();
      heldAtTheKey = dir.exists("linktemp");
    };
    tools.onRun = [this](const test::FakeRunner::Run&) {
      EXPECT_EQ(test::RowText(con, 1), std::string(80, ' '));  // the linker gets a clear screen
      EXPECT_EQ(con.transcript, "");
    };
    Link();
    ASSERT_EQ(waits.count(), 1u);
    EXPECT_EQ(waits.row(0, 25, 14),
              "Errors were detected while linking - press any key" + std::string(17, ' '));
    EXPECT_EQ(waits.row(0, 1), std::string(80, ' '));
    EXPECT_TRUE(MainScreenShown());
    EXPECT_EQ(result, BuildResult::Failed);
    EXPECT_FALSE(heldAtTheKey);
  }
}

// kaven interrupted while the linker runs: the build is stopped whatever the
// linker ended with, and unattended kaven ends by SIGINT.
TEST_F(LinkPhaseTest, AnInterruptDuringTheLinkStopsTheBuildWhateverTheLinkerSays) {
  tools.interrupts = [](const test::FakeRunner::Run&) { return true; };
  for (int status : {0, 256}) {
    SCOPED_TRACE(status);
    tools.linkStatus = status;
    EXPECT_EQ(BatchLink(), 50);
    EXPECT_EQ(endSignal, 2);
    EXPECT_EQ(result, BuildResult::Interrupted);
    EXPECT_FALSE(dir.exists("linktemp"));
  }
}

TEST_F(LinkPhaseTest, AFailedLinkEndsABatchWithoutAWord) {
  tools.linkStatus = 2;
  EXPECT_EQ(BatchLink(), 50);
  EXPECT_EQ(Output(), "");
  EXPECT_FALSE(dir.exists("linktemp"));
  EXPECT_EQ(tools.Linked().size(), 1u);
}

TEST_F(LinkPhaseTest, AResponseFileThatCannotBeMadeHasNoHandleToClose) {
  dir.write("linktemp", "left over");
  fs::permissions(dir.path() / "linktemp", fs::perms::owner_write, fs::perm_options::remove);
  OnMainScreen();
  test::WaitScreens waits(h);
  Link();
  ASSERT_EQ(waits.count(), 1u);
  EXPECT_EQ(Trim(waits.row(0, 25, 14)), "ERROR: Bad file number - press any key");
  EXPECT_TRUE(MainScreenShown());
  EXPECT_TRUE(tools.runs.empty());
  EXPECT_EQ(result, BuildResult::Failed);
  EXPECT_EQ(dir.read("linktemp"), "left over");
}

TEST_F(LinkPhaseTest, AResponseFileThatCannotBeMadeEndsABatchWithTheMessage) {
  fs::create_directory(dir.path() / "linktemp");
  EXPECT_EQ(BatchLink(), 50);
  EXPECT_EQ(Output(), "Bad file number\r\n");
  EXPECT_TRUE(tools.runs.empty());
}

// The close goes well, but the file is not complete: the linker must not
// read it.
TEST_F(LinkPhaseTest, AFailedWriteStopsTheLinkThoughTheCloseWentWell) {
  files.shortTransfer(test::FsOp::Write, 10);  // a full disk
  OnMainScreen();
  test::WaitScreens waits(h);
  Link();
  ASSERT_EQ(waits.count(), 1u);
  EXPECT_EQ(Trim(waits.row(0, 25, 14)), "ERROR: Disk is full - press any key");
  EXPECT_TRUE(tools.runs.empty());
  EXPECT_EQ(result, BuildResult::Failed);

  EXPECT_EQ(BatchLink(), 50);
  EXPECT_EQ(Output(), "Disk is full\r\n");
  EXPECT_TRUE(tools.runs.empty());
}

// A write that fails, then others that fail another way: the first error is
// the one told.
TEST_F(LinkPhaseTest, TheFirstFailedWriteIsTheOneTold) {
  files.fail(test::FsOp::Write, host::DosStatus::DeviceError(host::device_code::kWriteProtect))
      .times(1);
  files.fail(test::FsOp::Write, host::DosStatus::DeviceError(host::device_code::kGeneralFailure));
  EXPECT_EQ(BatchLink(), 50);
  EXPECT_EQ(Output(), "Write protect violation\r\n");
  EXPECT_TRUE(tools.runs.empty());
}

TEST_F(LinkPhaseTest, AFailedCloseIsToldWithItsMessageAndNoLinkerRuns) {
  files.fail(test::FsOp::Close, host::DosStatus::DeviceError(host::device_code::kWriteProtect));
  OnMainScreen();
  test::WaitScreens waits(h);
  Link();
  ASSERT_EQ(waits.count(), 1u);
  EXPECT_EQ(Trim(waits.row(0, 25, 14)),
            "ERROR: Write protect violation" + std::string(kStatusPrompt));
  EXPECT_TRUE(tools.runs.empty());
  EXPECT_EQ(result, BuildResult::Failed);
  EXPECT_TRUE(dir.exists("linktemp"));  // left for the user to look at
}

}  // namespace
}  // namespace kaven
