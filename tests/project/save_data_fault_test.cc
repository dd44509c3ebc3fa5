// F2 and the data-file reader on disks that fail for real: a full disk, a
// read-only file system, a file system without extended attributes, a
// missing directory, a read-only data file.  Whatever fails, the data file
// that was there stays as it was, and nothing half-written is left.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/main_screen.h"
#include "console/screen.h"
#include "host/files/posix_file_system.h"
#include "project/save_data.h"
#include "records/project_data.h"
#include "support/fake_runner.h"
#include "support/headless_app.h"
#include "support/mounted_disk.h"
#include "support/temp_dir.h"

namespace kaven {
namespace {

namespace fs = std::filesystem;

const std::string kOldFile = std::string("C:\\OLD") + std::string(45 * 13 - 6, ' ');

// The main screen over the settings of PROG, with its program directory
// where the test says.
struct SaveFixture {
  host::PosixFileSystem files;
  test::FakeRunner programs;
  test::HeadlessApp h{files, programs};
  App& app = h.app;
  test::WaitScreens screens{h};

  explicit SaveFixture(const std::string& programDirectory) {
    app.ProgramDirectory = programDirectory;
    app.project[CompilerPath].assign("C:\\NEW");
    app.project[SourceFile].assign("prog.bas");
    SetTextMode(app.console, 80, 25);
    DrawMainScreen(app);
  }
  // The message box's text at the first wait for a key, without the
  // blanks and the frame around it.
  std::string message() const {
    const std::string row = screens.row(0, 12);
    const char* around = " \xBA";
    const auto first = row.find_first_not_of(around);
    return first == std::string::npos ? ""
                                      : row.substr(first, row.find_last_not_of(around) - first + 1);
  }
};

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The names in dir, but for the filler of a full disk.
std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename() != "filler") names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

void WriteOld(const fs::path& file) { std::ofstream(file, std::ios::binary) << kOldFile; }

TEST(SaveDataFaultTest, AFullDiskKeepsTheOldFileAndSaysSo) {
  test::MountedDisk disk = test::MountedDisk::Small();
  if (!disk.ready()) GTEST_SKIP() << disk.why();
  WriteOld(disk.path() / "PROG.LNK");
  disk.Fill();
  SaveFixture f(disk.dos());
  SaveDataFile(f.app);
  EXPECT_EQ(f.message(), "Disk is full");
  EXPECT_EQ(Read(disk.path() / "PROG.LNK"), kOldFile);
  EXPECT_EQ(Names(disk.path()), std::vector<std::string>{"PROG.LNK"}) << "nothing half-written";

  disk.Free();
  SaveDataFile(f.app);
  EXPECT_EQ(f.screens.count(), 1u) << "the second save went well";
  EXPECT_EQ(Read(disk.path() / "PROG.LNK"),
            std::string(reinterpret_cast<const char*>(&f.app.project), 585));
}

TEST(SaveDataFaultTest, AReadOnlyFileSystemKeepsTheOldFileAndSaysSo) {
  test::MountedDisk disk = test::MountedDisk::Small();
  if (!disk.ready()) GTEST_SKIP() << disk.why();
  WriteOld(disk.path() / "PROG.LNK");
  if (!disk.RemountReadOnly()) GTEST_SKIP() << "cannot make the disk read-only";
  SaveFixture f(disk.dos());
  SaveDataFile(f.app);
  EXPECT_EQ(f.message(), "Write protect violation");
  EXPECT_EQ(Read(disk.path() / "PROG.LNK"), kOldFile);
  EXPECT_EQ(Names(disk.path()), std::vector<std::string>{"PROG.LNK"});
}

// The archive bit lives in an extended attribute; without them a data file
// is saved and read back all the same.
TEST(SaveDataFaultTest, AFileSystemWithoutExtendedAttributesSavesAndReadsBack) {
  test::MountedDisk disk = test::MountedDisk::WithoutAttributes();
  if (!disk.ready()) GTEST_SKIP() << disk.why();
  WriteOld(disk.path() / "PROG.LNK");
  SaveFixture f(disk.dos());
  SaveDataFile(f.app);
  EXPECT_EQ(f.screens.count(), 0u) << f.message();
  ProjectData back;
  ReadDataFile(f.app.dos, back, disk.dos() + "prog.lnk", ReadMode::ExactSize);
  EXPECT_EQ(LastError(f.app.dos), 0);
  EXPECT_EQ(back, f.app.project);
  EXPECT_EQ(Names(disk.path()), std::vector<std::string>{"PROG.LNK"});
}

TEST(SaveDataFaultTest, AMissingProgramDirectoryIsPathNotFoundAndMakesNothing) {
  test::TempDir dir;
  SaveFixture f(dir.dos() + "gone/");
  SaveDataFile(f.app);
  EXPECT_EQ(f.message(), "Path not found");
  EXPECT_FALSE(fs::exists(dir.path() / "gone"));
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

// A read-only data file reads as any other, and saving over it is refused
// without touching it: it stays read-only and whole.
TEST(SaveDataFaultTest, AReadOnlyDataFileIsReadButNeverOverwritten) {
  test::TempDir dir;
  dir.write("PROG.LNK", kOldFile);
  fs::permissions(dir.path() / "PROG.LNK",
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  SaveFixture f(dir.dos());
  ProjectData read;
  ReadDataFile(f.app.dos, read, dir.dos() + "PROG.LNK", ReadMode::ExactSize);
  EXPECT_EQ(LastError(f.app.dos), 0);
  EXPECT_EQ(read[CompilerPath].view().substr(0, 6), "C:\\OLD");

  SaveDataFile(f.app);
  EXPECT_EQ(f.message(), "Read-only conflict");
  EXPECT_EQ(dir.read("PROG.LNK"), kOldFile);
  EXPECT_EQ((fs::status(dir.path() / "PROG.LNK").permissions() & fs::perms::owner_write),
            fs::perms::none);
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"PROG.LNK"});
}

}  // namespace
}  // namespace kaven
