// Builds on disks that fail: a module list that goes away or cannot be read
// after it was found, a response file on a full disk, and a file system
// without extended attributes for the archive bits.  Nothing is compiled or
// linked from a list or a response file that was not read or written
// whole, and the settings and the sources stay as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "build_fixture.h"
#include "dos/text_utils.h"
#include "support/mounted_disk.h"

namespace kaven {
namespace {

namespace fs = std::filesystem;
using test::FsOp;

struct BuildFaultTest : test::BuildFixture {
  BuildFaultTest() {
    dir.write("SRC/UTIL.BAS", "PRINT\r\n");
    dir.write("SRC/PROG.MAK", "PROG.BAS\r\nUTIL.BAS\r\n");
  }
  // The module list goes away between the test that finds it and the
  // reading.
  void ListVanishes() {
    files.beforeCall = [this](FsOp op, std::string_view path) {
      if (op == FsOp::Open && path.find(".MAK") != std::string_view::npos)
        fs::remove(dir.path() / "SRC" / "PROG.MAK");
    };
  }
  // The message box's text is centred on row 12.
  static std::string Message(const test::WaitScreens& waits, size_t length) {
    return waits.row(0, 12, (80 - static_cast<int>(length)) / 2 + 1, static_cast<int>(length));
  }
  static void Write(const fs::path& file, std::string_view bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
  }
  void ExpectNothingBuilt(const ProjectData& settings) {
    EXPECT_TRUE(tools.runs.empty());
    EXPECT_EQ(app.project, settings);
    EXPECT_FALSE(dir.exists("linktemp"));
    EXPECT_TRUE(ArchiveSet("SRC\\PROG.BAS") && ArchiveSet("SRC\\UTIL.BAS"));
  }
};

TEST_F(BuildFaultTest, AModuleListThatVanishesBeforeItIsReadStopsTheBuild) {
  ListVanishes();
  const ProjectData settings = app.project;
  OnMainScreen();
  test::WaitScreens waits(h);
  Build();
  ASSERT_EQ(waits.count(), 1u);
  EXPECT_EQ(Message(waits, 14), "File not found");
  EXPECT_EQ(result, BuildResult::Refused);
  ExpectNothingBuilt(settings);
}

TEST_F(BuildFaultTest, AModuleListThatVanishesEndsABatchWithTheMessage) {
  ListVanishes();
  const ProjectData settings = app.project;
  EXPECT_EQ(BatchBuild(), 50);
  EXPECT_EQ(Output(), "File not found\r\n");
  ExpectNothingBuilt(settings);
}

// Not the main source alone in place of the list: the program would lack
// the list's other modules.
TEST_F(BuildFaultTest, AModuleListThatFailsWhileReadStopsTheBuild) {
  files.fail(FsOp::Read, host::DosStatus::DeviceError(host::device_code::kReadFault))
      .onPath(".MAK");
  const ProjectData settings = app.project;
  EXPECT_EQ(BatchBuild(), 50);
  EXPECT_EQ(Output(), "Device I/O error\r\n");
  ExpectNothingBuilt(settings);
  EXPECT_EQ(dir.read("SRC/PROG.MAK"), "PROG.BAS\r\nUTIL.BAS\r\n");
}

// The response file is written in the current directory, here a full disk:
// the linker never reads a file that was not written whole.
TEST_F(BuildFaultTest, AResponseFileOnAFullDiskIsNeverLinked) {
  test::MountedDisk disk = test::MountedDisk::Small();
  if (!disk.ready()) GTEST_SKIP() << disk.why();
  test::ChangeDir onDisk(disk.path());
  Set(CompilerPath, dir.dos() + "TOOLS");
  Set(LinkerPath, dir.dos() + "TOOLS");
  Set(SourcePath, dir.dos() + "SRC");
  disk.Fill();
  OnMainScreen();
  test::WaitScreens waits(h);
  Build();
  ASSERT_EQ(waits.count(), 1u);
  EXPECT_EQ(Trim(waits.row(0, 25, 14)), "ERROR: Disk is full - press any key");
  EXPECT_EQ(tools.Compiled().size(), 2u);
  EXPECT_TRUE(tools.Linked().empty());
  EXPECT_EQ(result, BuildResult::Failed);

  EXPECT_EQ(BatchBuild(), 50);
  EXPECT_EQ(Output(), "Disk is full\r\n");
  EXPECT_TRUE(tools.Linked().empty());
}

// Without extended attributes the archive bit cannot be cleared: it reads
// as set, so every build compiles every module again (never a stale
// object), and the build goes on as usual.
TEST_F(BuildFaultTest, WithoutExtendedAttributesEveryBuildCompilesEveryModule) {
  test::MountedDisk disk = test::MountedDisk::WithoutAttributes();
  if (!disk.ready()) GTEST_SKIP() << disk.why();
  test::ChangeDir onDisk(disk.path());
  for (const char* name : {"TOOLS/BC.EXE", "TOOLS/LINK.EXE", "SRC/PROG.BAS", "SRC/UTIL.BAS"})
    Write(disk.path() / name, "");
  Write(disk.path() / "SRC/PROG.MAK", "PROG.BAS\r\nUTIL.BAS\r\n");
  OnMainScreen();
  test::WaitScreens waits(h);
  for (int build = 1; build <= 2; ++build) {
    Build();
    EXPECT_EQ(result, BuildResult::Built) << "build " << build << " linked";
  }
  EXPECT_EQ(waits.count(), 0u) << "no failure was told";
  EXPECT_EQ(tools.Compiled(), (std::vector<std::string>{"SRC\\PROG.BAS;", "SRC\\UTIL.BAS;",
                                                        "SRC\\PROG.BAS;", "SRC\\UTIL.BAS;"}));
  EXPECT_EQ(tools.Linked().size(), 2u);
  EXPECT_TRUE(ArchiveSet("SRC\\PROG.BAS"));
}

}  // namespace
}  // namespace kaven
