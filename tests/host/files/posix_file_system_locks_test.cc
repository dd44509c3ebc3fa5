// Files made anew under an advisory lock: never written through a link of
// either kind, and kept from a second kaven while the first holds them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "host/files/posix_file_system.h"
#include "support/temp_dir.h"

namespace kaven::host {
namespace {

namespace fs = std::filesystem;

struct LockFixture : ::testing::Test {
  test::TempDir dir;
  PosixFileSystem files;
  PosixFileSystem other;  // another kaven in the same directory
  std::string dos(std::string_view name) const { return dir.dos() + std::string(name); }

  void writeAll(PosixFileSystem& fs, int handle, std::string_view text) {
    std::uint32_t done = 0;
    ASSERT_TRUE(fs.write(handle, text.data(), static_cast<std::uint32_t>(text.size()), done).ok());
    ASSERT_EQ(done, text.size());
  }
};

// What stood at the name before, in every form it can take: the file the
// name led to keeps its bytes.
TEST_F(LockFixture, WhatStoodAtTheNameIsReplacedAndNeverWrittenThrough) {
  enum class Before { Nothing, LeftOver, HardLink, SymbolicLink, DanglingLink };
  for (const Before before : {Before::Nothing, Before::LeftOver, Before::HardLink,
                              Before::SymbolicLink, Before::DanglingLink}) {
    fs::remove(dir.path() / "linktemp");
    dir.write("target", "precious");
    const fs::path name = dir.path() / "linktemp", target = dir.path() / "target";
    if (before == Before::LeftOver) dir.write("linktemp", "old answers");
    if (before == Before::HardLink) fs::create_hard_link(target, name);
    if (before == Before::SymbolicLink) fs::create_symlink(target, name);
    if (before == Before::DanglingLink) fs::create_symlink(dir.path() / "gone", name);
    int h = -1, lock = -1;
    ASSERT_TRUE(files.createLocked(dos("linktemp"), h, lock).ok());
    writeAll(files, h, "new");
    ASSERT_TRUE(files.close(h).ok());
    EXPECT_EQ(dir.read("target"), "precious");
    EXPECT_FALSE(fs::is_symlink(name));
    EXPECT_EQ(fs::hard_link_count(name), 1u);
    EXPECT_EQ(dir.read("linktemp"), "new");
    EXPECT_FALSE(dir.exists("gone"));
    ASSERT_TRUE(files.removeLocked(lock).ok());
    EXPECT_FALSE(dir.exists("linktemp"));
    EXPECT_EQ(dir.read("target"), "precious");
  }
}

TEST_F(LockFixture, ASecondKavenWaitsWhileTheFirstHoldsTheFileEvenClosed) {
  int h = -1, lock = -1;
  ASSERT_TRUE(files.createLocked(dos("linktemp"), h, lock).ok());
  writeAll(files, h, "first");
  ASSERT_TRUE(files.close(h).ok());  // the linker reads it now

  int h2 = -1, lock2 = -1;
  const DosStatus busy = other.createLocked(dos("linktemp"), h2, lock2);
  EXPECT_EQ(busy.extended, dos_code::kLockViolation);
  EXPECT_EQ(h2, -1);
  EXPECT_EQ(lock2, -1);
  EXPECT_EQ(dir.read("linktemp"), "first");  // untouched

  ASSERT_TRUE(files.removeLocked(lock).ok());
  ASSERT_TRUE(other.createLocked(dos("linktemp"), h2, lock2).ok());
  writeAll(other, h2, "second");
  ASSERT_TRUE(other.close(h2).ok());
  EXPECT_EQ(dir.read("linktemp"), "second");

  // Unlocked but left on disk: the next build takes the name over.
  ASSERT_TRUE(other.unlock(lock2).ok());
  EXPECT_EQ(dir.read("linktemp"), "second");
  ASSERT_TRUE(files.createLocked(dos("linktemp"), h, lock).ok());
  EXPECT_EQ(dir.read("linktemp"), "");
  ASSERT_TRUE(files.close(h).ok());
  ASSERT_TRUE(files.removeLocked(lock).ok());
  EXPECT_FALSE(files.removeLocked(lock).ok());  // released once
}

// The linker asks for the name as kaven gives it: a file whose name
// differs only in case is not the one written.
// The lines written to the file go to it at once when it is closed, and
// before a seek or a read of its handle: whatever comes, it holds them in
// their order.
TEST_F(LockFixture, ItsLinesReachTheFileBeforeAnythingElseIsDoneWithIt) {
  int h = -1, lock = -1;
  ASSERT_TRUE(files.createLocked(dos("linktemp"), h, lock).ok());
  writeAll(files, h, " MAIN+\r\n");
  writeAll(files, h, "UTIL\r\n");
  std::int64_t at = -1;
  ASSERT_TRUE(files.seek(h, 0, SeekOrigin::Current, at).ok());
  EXPECT_EQ(at, 14);
  EXPECT_EQ(dir.read("linktemp"), " MAIN+\r\nUTIL\r\n");
  writeAll(files, h, "GAME.EXE\r\n");
  ASSERT_TRUE(files.close(h).ok());
  EXPECT_EQ(dir.read("linktemp"), " MAIN+\r\nUTIL\r\nGAME.EXE\r\n");
  ASSERT_TRUE(files.removeLocked(lock).ok());
}

// The directory's listing, kept for a build, takes the new file in rather
// than being read again: a lookup without regard to case finds it, and the
// names read before stay found.
TEST_F(LockFixture, TheListingKeptForABuildKnowsTheFileMade) {
  for (int m = 0; m < 40; ++m) dir.write("M" + std::to_string(m) + ".OBJ", "");
  const ListingScope build(files);
  for (int m = 0; m < 40; ++m)
    ASSERT_TRUE(files.findAny(dos("m" + std::to_string(m) + ".obj")).ok()) << m;
  int h = -1, lock = -1;
  ASSERT_TRUE(files.createLocked(dos("linktemp"), h, lock).ok());
  EXPECT_TRUE(files.findAny(dos("LINKTEMP")).ok());
  EXPECT_TRUE(files.findAny(dos("m7.obj")).ok());
  ASSERT_TRUE(files.close(h).ok());
  ASSERT_TRUE(files.removeLocked(lock).ok());
  EXPECT_FALSE(files.findAny(dos("LINKTEMP")).ok());
}

TEST_F(LockFixture, TheFileIsMadeUnderTheNameAsGiven) {
  dir.write("LINKTEMP", "other");
  int h = -1, lock = -1;
  ASSERT_TRUE(files.createLocked(dos("linktemp"), h, lock).ok());
  writeAll(files, h, "mine");
  ASSERT_TRUE(files.close(h).ok());
  EXPECT_EQ(dir.read("linktemp"), "mine");
  EXPECT_EQ(dir.read("LINKTEMP"), "other");
  ASSERT_TRUE(files.removeLocked(lock).ok());
  EXPECT_EQ(dir.read("LINKTEMP"), "other");
}

TEST_F(LockFixture, TheHolderNeverDeletesAFileThatTookItsName) {
  int h = -1, lock = -1;
  ASSERT_TRUE(files.createLocked(dos("linktemp"), h, lock).ok());
  ASSERT_TRUE(files.close(h).ok());
  fs::remove(dir.path() / "linktemp");
  dir.write("linktemp", "someone else's");
  ASSERT_TRUE(files.removeLocked(lock).ok());
  EXPECT_EQ(dir.read("linktemp"), "someone else's");
}

TEST_F(LockFixture, AReadOnlyFileOrAMissingDirectoryIsRefusedAndKept) {
  dir.write("linktemp", "keep");
  fs::permissions(dir.path() / "linktemp",
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  int h = -1, lock = -1;
  EXPECT_EQ(files.createLocked(dos("linktemp"), h, lock).code, dos_code::kAccessDenied);
  EXPECT_EQ(lock, -1);
  EXPECT_EQ(dir.read("linktemp"), "keep");
  EXPECT_EQ(files.createLocked(dos("nodir\\linktemp"), h, lock).code, dos_code::kPathNotFound);
}

}  // namespace
}  // namespace kaven::host
