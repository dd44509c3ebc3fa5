// The configuration file and the help file on disks that fail: a full disk
// and a read-only file system for real, and a help file that cannot be
// read through a failing file layer.  Whatever fails, the old file stays
// whole, nothing half-written is left, and the program goes on.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "appearance/config_file.h"
#include "appearance/help_viewer.h"
#include "console/keyboard.h"
#include "frontend/startup.h"
#include "host/files/posix_file_system.h"
#include "support/fake_runner.h"
#include "support/faulty_file_system.h"
#include "support/headless_app.h"
#include "support/mounted_disk.h"
#include "support/temp_dir.h"

namespace kaven {
namespace {

namespace fs = std::filesystem;
using test::FsOp;

const std::string kOldConfig = std::string(20, '\x07') + "C:\\OLD\\ED.EXE" + std::string(21, ' ');

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> NamesBut(const fs::path& dir, const std::string& skip) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename() != skip) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

struct ConfigOnDisk {
  host::PosixFileSystem files;
  test::FakeRunner programs;
  test::HeadlessApp h{files, programs};
  test::WaitScreens screens{h};

  explicit ConfigOnDisk(const test::MountedDisk& disk) {
    h.app.ProgramDirectory = disk.dos();
    std::ofstream(disk.path() / "kaven.cfg", std::ios::binary) << kOldConfig;
  }
  // The message, as the message box centres it on row 12.
  std::string message(size_t length) const {
    return screens.row(0, 12, (80 - static_cast<int>(length)) / 2 + 1, static_cast<int>(length));
  }
  ConfigRecord changed() const {
    ConfigRecord r;
    r.colors.HeaderColor = 0x4E;
    r.EditorPath.assign("C:\\NEW\\ED.EXE");
    return r;
  }
};

TEST(ConfigFaultTest, AFullDiskKeepsTheOldFileAndSaysSo) {
  test::MountedDisk disk = test::MountedDisk::Small();
  if (!disk.ready()) GTEST_SKIP() << disk.why();
  ConfigOnDisk f(disk);
  disk.Fill();
  WriteConfig(f.h.app, f.changed());
  ASSERT_EQ(f.screens.count(), 1u);
  EXPECT_EQ(f.message(12), "Disk is full");
  EXPECT_EQ(Read(disk.path() / "kaven.cfg"), kOldConfig);
  EXPECT_EQ(NamesBut(disk.path(), "filler"), std::vector<std::string>{"kaven.cfg"});
}

TEST(ConfigFaultTest, AReadOnlyFileSystemKeepsTheOldFileAndSaysSo) {
  test::MountedDisk disk = test::MountedDisk::Small();
  if (!disk.ready()) GTEST_SKIP() << disk.why();
  ConfigOnDisk f(disk);
  if (!disk.RemountReadOnly()) GTEST_SKIP() << "cannot make the disk read-only";
  WriteConfig(f.h.app, f.changed());
  ASSERT_EQ(f.screens.count(), 1u);
  EXPECT_EQ(f.message(15), "Bad file number");
  EXPECT_EQ(Read(disk.path() / "kaven.cfg"), kOldConfig);
  EXPECT_EQ(NamesBut(disk.path(), ""), std::vector<std::string>{"kaven.cfg"});
}

// A whole run whose help file is there but cannot be read as the layer
// fails: the run starts, F1 opens the help all the same (its pages are
// black), and nothing is written to the help file.
struct HelpRun {
  test::TempDir dir;
  host::PosixFileSystem real;
  test::FaultyFileSystem files{real};
  test::FakeRunner programs;
  test::HeadlessApp h{files, programs};
  std::string image = std::string("\x41\x1F\x43\x42", 4) + std::string(4000, '\x42');

  HelpRun() {
    h.system.path = dir.dos() + "kaven";
    dir.write("kaven.hlp", image);
  }
  // F1, Enter: the first page of the first topic; then Esc leaves help and
  // Esc ends the program.
  int run() {
    h.keys.type({key::kF1, key::kEnter, key::kEsc, key::kEsc});
    return RunKaven(h.app, "");
  }
};

TEST(HelpFileFaultTest, AHelpFileThatCannotBeOpenedGivesBlackPages) {
  HelpRun r;
  r.files.fail(FsOp::Open, host::DosStatus::Failed(host::dos_code::kAccessDenied))
      .onPath("kaven.hlp");
  EXPECT_EQ(r.run(), 0);
  EXPECT_TRUE(r.h.app.HelpLoaded);
  EXPECT_TRUE(std::all_of(r.h.app.HelpPages.begin(), r.h.app.HelpPages.end(),
                          [](std::uint16_t c) { return c == 0; }));
  EXPECT_EQ(r.dir.read("kaven.hlp"), r.image);
}

TEST(HelpFileFaultTest, AHelpFileThatFailsWhileReadGivesBlackPages) {
  HelpRun r;
  r.files.fail(FsOp::Read, host::DosStatus::DeviceError(host::device_code::kReadFault))
      .onPath("kaven.hlp");
  EXPECT_EQ(r.run(), 0);
  EXPECT_TRUE(std::all_of(r.h.app.HelpPages.begin(), r.h.app.HelpPages.end(),
                          [](std::uint16_t c) { return c == 0; }));
  EXPECT_EQ(r.dir.read("kaven.hlp"), r.image);
}

// A read that comes short decodes what came: here the first cell and the
// pair after it, and the rest of the pages stay black.
TEST(HelpFileFaultTest, AHelpFileReadShortGivesWhatCame) {
  HelpRun r;
  r.files.shortTransfer(FsOp::Read, 4).onPath("kaven.hlp");
  EXPECT_EQ(r.run(), 0);
  const std::vector<std::uint16_t> first(r.h.app.HelpPages.begin() + 1,
                                         r.h.app.HelpPages.begin() + 4);
  EXPECT_EQ(first, (std::vector<std::uint16_t>{0x1F41, 0x1F42, 0x1F43}));
  EXPECT_TRUE(std::all_of(r.h.app.HelpPages.begin() + 4, r.h.app.HelpPages.end(),
                          [](std::uint16_t c) { return c == 0; }));
}

// The help file goes between the test for it and the reading: the help
// opens with black pages, as for a help file that cannot be read.
TEST(HelpFileFaultTest, AHelpFileThatVanishesBeforeItIsReadGivesBlackPages) {
  HelpRun r;
  r.files.beforeCall = [&](FsOp op, std::string_view path) {
    if (op == FsOp::Open && path.find("kaven.hlp") != std::string_view::npos)
      fs::remove(r.dir.path() / "kaven.hlp");
  };
  EXPECT_EQ(r.run(), 0);
  EXPECT_TRUE(std::all_of(r.h.app.HelpPages.begin(), r.h.app.HelpPages.end(),
                          [](std::uint16_t c) { return c == 0; }));
  EXPECT_FALSE(r.dir.exists("kaven.hlp")) << "nothing was made in its place";
}

}  // namespace
}  // namespace kaven
