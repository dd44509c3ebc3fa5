// The build's tools as one run of programs: the compiles of the modules that
// need it, then the link, which starts only after all of them compiled; the
// response file written ahead of the run and gone however the build ends.
#include "builder/build_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "build_fixture.h"
#include "host/processes.h"

namespace kaven {
namespace {

using Lines = std::vector<std::string>;

struct BuildRunTest : test::BuildFixture {
  BuildRunTest() {
    dir.write("SRC/PROG.MAK", "PROG.BAS\r\nUTIL.BAS\r\n");
    dir.write("SRC/UTIL.BAS", "util\r\n");
    // linktemp is there, whole, as each tool starts.
    tools.onRun = [this](const test::FakeRunner::Run&) {
      linktempAtRun.push_back(dir.exists("linktemp"));
    };
  }
  std::vector<bool> linktempAtRun;
};

TEST_F(BuildRunTest, CompilesAndLinkAreOneRunWithTheLinkAfterAll) {
  EXPECT_EQ(BatchBuild(), 0);
  ASSERT_EQ(tools.lists.size(), 1u);
  const auto& run = tools.lists[0];
  ASSERT_EQ(run.size(), 3u);
  EXPECT_FALSE(run[0].afterAll);
  EXPECT_FALSE(run[1].afterAll);
  EXPECT_TRUE(run[2].afterAll);
  EXPECT_EQ(run[2].tail(), "@linktemp");
  EXPECT_EQ(linktempAtRun, (std::vector<bool>{true, true, true}));
  EXPECT_NE(tools.responseFile.find("PROG+\r\nUTIL"), std::string::npos) << tools.responseFile;
  EXPECT_FALSE(dir.exists("linktemp"));
}

// A compile-only build links nothing, and still keeps every other build in
// the directory away while it compiles: it holds linktemp, empty, and
// deletes it when it is done.
TEST_F(BuildRunTest, CompileOnlyHoldsTheDirectoryWhileItCompiles) {
  app.options.compileOnly = true;
  std::vector<bool> heldAtRun;
  tools.onRun = [&](const test::FakeRunner::Run&) {
    linktempAtRun.push_back(dir.exists("linktemp") && dir.read("linktemp").empty());
    host::PosixFileSystem other;
    int handle = -1, lock = -1;
    heldAtRun.push_back(other.createLocked(dir.dos() + "linktemp", handle, lock).extended ==
                        host::dos_code::kLockViolation);
  };
  EXPECT_EQ(BatchBuild(), 0);
  ASSERT_EQ(tools.lists.size(), 1u);
  EXPECT_EQ(tools.lists[0].size(), 2u);
  EXPECT_EQ(linktempAtRun, (std::vector<bool>{true, true}));
  EXPECT_EQ(heldAtRun, (std::vector<bool>{true, true}));
  EXPECT_EQ(result, BuildResult::CompiledOnly);
  EXPECT_FALSE(dir.exists("linktemp"));
}

// A second build in the directory waits for the first, and only then
// decides what to compile: what the first compiled meanwhile does not
// compile again, a source saved meanwhile does, and its stamp is the one
// taken then.  Compile-only or not, on the screen the wait is told.
TEST_F(BuildRunTest, ASecondBuildDecidesWhatToCompileOnceTheFirstIsDone) {
  struct Fresh : BuildRunTest {
    void TestBody() override {}
  };
  for (const bool compileOnly : {false, true}) {
    Fresh t;
    t.app.options.compileOnly = compileOnly;
    if (!t.dir.keepsExtendedAttributes()) GTEST_SKIP() << "no extended attributes here";
    EXPECT_EQ(t.BatchBuild(), 0);
    ASSERT_FALSE(t.ArchiveSet("SRC\\PROG.BAS"));
    std::filesystem::remove(t.dir.path() / "UTIL.OBJ");
    t.tools.runs.clear();
    host::PosixFileSystem first;
    int handle = -1, lock = -1;
    ASSERT_TRUE(first.createLocked(t.dir.dos() + "linktemp", handle, lock).ok());
    ASSERT_TRUE(first.close(handle).ok());
    std::string statusWhileWaiting;
    const int madeBefore = t.files.calls(test::FsOp::CreateLocked);
    t.files.beforeCall = [&](test::FsOp op, std::string_view) {
      if (op != test::FsOp::CreateLocked || t.files.calls(op) != madeBefore + 2) return;
      statusWhileWaiting = test::RowText(t.con, 25);
      // The first build compiles UTIL.BAS; PROG.BAS is saved.
      t.dir.write("UTIL.OBJ", "object\n");
      int attributes = 0;
      host::FileStamp stamp;
      ASSERT_TRUE(first.stampFile(t.dir.dos() + "SRC\\UTIL.BAS", attributes, stamp).ok());
      ASSERT_TRUE(first.clearArchiveBit(t.dir.dos() + "SRC\\UTIL.BAS", stamp).ok());
      t.dir.write("SRC/PROG.BAS", "PRINT 2\r\n");
      ASSERT_TRUE(first.removeLocked(lock).ok());
    };
    t.app.options.batch = false;
    t.OnMainScreen();
    t.Build();
    EXPECT_EQ(t.tools.Compiled(), (Lines{"SRC\\PROG.BAS;"})) << compileOnly;
    EXPECT_FALSE(t.ArchiveSet("SRC\\PROG.BAS")) << compileOnly;
    EXPECT_NE(statusWhileWaiting.find("Waiting for another build in this directory"), std::string::npos)
        << compileOnly;
  }
}

// However a build ends before or in its link, linktemp is not left behind.
TEST_F(BuildRunTest, NoResponseFileIsLeftWhenACompileFails) {
  tools.compileRules = {{"UTIL.BAS", 1}};
  EXPECT_EQ(BatchBuild(), 50);
  EXPECT_EQ(tools.Linked().size(), 0u);
  EXPECT_FALSE(dir.exists("linktemp"));

  OnMainScreen();
  app.options.batch = false;
  Build();
  EXPECT_FALSE(dir.exists("linktemp")) << "interactively, gone before the status line waits";
}

// kaven ended by SIGTERM or SIGHUP during the compiles or the link: the
// runner throws once the children have gone, and linktemp goes with its
// lock, so that the next build in the directory is not kept waiting.
TEST_F(BuildRunTest, ABuildEndedBySignalLeavesNoResponseFileNorItsLock) {
  for (const char* tool : {"BC.EXE", "LINK.EXE"}) {
    tools.onRun = [tool](const test::FakeRunner::Run& run) {
      if (run.tool() == tool) throw host::EndedBySignal{1};
    };
    EXPECT_THROW(BatchBuild(), host::EndedBySignal) << tool;
    EXPECT_FALSE(dir.exists("linktemp")) << tool;
    host::PosixFileSystem nextBuild;
    int handle = -1, lock = -1;
    EXPECT_TRUE(nextBuild.createLocked(dir.dos() + "linktemp", handle, lock).ok()) << tool;
    EXPECT_TRUE(nextBuild.close(handle).ok());
    EXPECT_TRUE(nextBuild.removeLocked(lock).ok());
  }
}

// A response file that cannot be written ahead is written once more after
// the compiles, and its failure told as the link phase tells it.
TEST_F(BuildRunTest, AResponseFileThatCannotBeWrittenIsToldAfterTheCompiles) {
  files
      .fail(test::FsOp::CreateLocked,
            host::DosStatus::DeviceError(host::device_code::kWriteProtect))
      .onPath("linktemp");
  EXPECT_EQ(BatchBuild(), 50);
  EXPECT_EQ(tools.Compiled().size(), 2u);
  EXPECT_EQ(tools.Linked().size(), 0u);
  EXPECT_EQ(files.calls(test::FsOp::CreateLocked), 2) << "written ahead, then once more";
  // The handle of a file that was never made cannot be closed: the link
  // phase's own message for it.
  EXPECT_TRUE(Output().ends_with("Bad file number\r\n")) << Output();
}

}  // namespace
}  // namespace kaven
