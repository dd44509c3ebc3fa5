// Whole files in one go: LoadBlock and SaveBlock, element types, pieces of
// 32768 bytes, and a failed save that leaves the old file as it was.
#include <gtest/gtest.h>

#include <array>
#include <numeric>

#include "dos/files.h"
#include "support/dos_fixture.h"
#include "support/table.h"

namespace kaven {
namespace {

using host::DosStatus;
using test::FsOp;

// Loads and saves whole files through LoadBlock and SaveBlock and reads the outcome from
// LastError. The byte length of a request is the size of its element type times the count. The
// fixture supplies a directory with real files and a file system that counts calls and can be told
// to fail, so the tests see both the bytes and the steps taken. A save writes a replacement and
// then commits it, which is why a fault at any step can leave the old file whole.
struct BlockTest : ::testing::Test, test::DosFixture {};

// The types -1 to -4 have fixed sizes, while a positive type is its own size in bytes, as 45 gives
// 45. Size 0 marks a type that cannot be used.
TEST(ElementSize, OfEveryType) {
  struct Case {
    int type, size;
  };
  test::ForEachRow<Case>(
      {{-1, 2}, {-2, 4}, {-3, 4}, {-4, 8}, {1, 1}, {45, 45}, {0, 0}, {-5, 0}, {-100, 0}},
      [](const Case& c) { EXPECT_EQ(ElementSize(c.type), c.size); });
}

TEST_F(BlockTest, AShortFileFillsWhatItHoldsAndGives62) {
  std::string bytes(100, '\0');
  std::iota(bytes.begin(), bytes.end(), '\x01');
  dir.write("short", bytes);
  std::array<char, 130> buffer;
  buffer.fill('#');
  // The request is for 60 elements of 2 bytes, 120 in all, but the file holds 100. Those 100
  // arrive, and the "#" filling shows that nothing after them is touched.
  LoadBlock(dos, path("SHORT"), buffer.data(), -1, 60);
  EXPECT_EQ(LastError(dos), 62);
  EXPECT_EQ(std::string(buffer.data(), 100), bytes);
  EXPECT_EQ(std::string(buffer.data() + 100, 30), std::string(30, '#'));
}

TEST_F(BlockTest, LoadBlockErrors) {
  dir.write("f", "0123456789");
  char buffer[16];
  struct Case {
    std::string spec;
    int type, count, error;
  };
  // A type of size 0 or a count below 1 gives 83, and an empty name gives 64. The last row asks
  // for 8 of the file's 10 bytes: reading less than the whole file is no error.
  const Case cases[] = {
      {path("f"), 0, 1, 83},  {path("f"), -5, 1, 83},      {path("f"), -1, 0, 83},
      {path("f"), 1, -3, 83}, {path("missing"), 1, 1, 53}, {path("nodir/f"), 1, 1, 76},
      {"", 1, 1, 64},         {path("f"), -4, 1, 0}};
  test::ForEachRow(cases, [&](const Case& c) {
    LoadBlock(dos, c.spec, buffer, c.type, c.count);
    EXPECT_EQ(LastError(dos), c.error);
  });
  // The three opens are those of "missing", "nodir/f" and the final good request.
  EXPECT_EQ(files.calls(FsOp::Open), 1 + 1 + 1);  // only valid requests touch the disk
}

TEST_F(BlockTest, LoadBlockReadsAReadOnlyFileAndClosesIt) {
  dir.write("kaven.hlp", "help");
  makeReadOnly("kaven.hlp");
  char buffer[4];
  // The type 4 with count 1 asks for 4 bytes, the whole file. The load must not need write access,
  // or the read-only file would fail.
  LoadBlock(dos, path("kaven.hlp"), buffer, 4, 1);
  EXPECT_EQ(LastError(dos), 0);
  EXPECT_EQ(std::string(buffer, 4), "help");
  EXPECT_EQ(files.calls(FsOp::Close), 1);
}

TEST_F(BlockTest, BlocksMoveInPiecesOf32768Bytes) {
  std::string bytes(100000, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  std::vector<char> buffer(bytes.size());
  SaveBlock(dos, path("big"), bytes.data(), 4, 25000);
  EXPECT_EQ(LastError(dos), 0);
  EXPECT_EQ(files.calls(FsOp::Write), 4);  // 3 x 32768 + 1696
  // Type -2 is 4 bytes too, so this asks for the same 100000 bytes that were saved with type 4.
  LoadBlock(dos, path("big"), buffer.data(), -2, 25000);
  EXPECT_EQ(LastError(dos), 0);
  EXPECT_EQ(files.calls(FsOp::Read), 4);
  EXPECT_EQ(std::string(buffer.begin(), buffer.end()), bytes);

  // The limit runs across the pieces: the first read gets its full 32768 bytes and the second only
  // 10. The load then stops, so it makes two reads instead of four.
  files.shortTransfer(FsOp::Read, 32768 + 10);  // the second piece comes short
  buffer.assign(buffer.size(), 0);
  LoadBlock(dos, path("big"), buffer.data(), 1, 100000);
  EXPECT_EQ(LastError(dos), 62);
  EXPECT_EQ(files.calls(FsOp::Read), 4 + 2);
}

TEST_F(BlockTest, SaveBlockWritesTheWholeFileInPlaceOfTheOld) {
  // The old file is 15 bytes longer than the 45 x 13 = 585 saved, so any tail left over would
  // show. The save finds the file whatever the case of the name, and the name on disk keeps its
  // own case.
  dir.write("Linker.Lnk", std::string(600, 'o'));
  const std::string settings(585, 's');
  SaveBlock(dos, path("LINKER.LNK"), settings.data(), 45, 13);
  EXPECT_EQ(LastError(dos), 0);
  EXPECT_EQ(dir.read("Linker.Lnk"), settings);
  EXPECT_EQ(listing(), "Linker.Lnk");
  EXPECT_EQ(GetAttributes(dos, path("linker.lnk")), 0x20);
}

// A save that fails at any step leaves the old file exactly as it was, and
// no new file behind.
TEST_F(BlockTest, AFailedSaveLeavesTheOldFile) {
  const std::string old(585, 'o'), settings(585, 's');
  struct Case {
    const char* name;
    std::function<void(test::FaultyFileSystem&)> fault;
    int error;
  };
  // A short write counts as a full disk, 61, even when no byte at all was taken. With after(1) the
  // first write succeeds and the second fails.
  const Case cases[] = {
      {"full disk", [](auto& f) { f.shortTransfer(FsOp::Write, 100); }, 61},
      {"full at once", [](auto& f) { f.shortTransfer(FsOp::Write, 0); }, 61},
      {"I/O error", [](auto& f) { f.fail(FsOp::Write, DosStatus::DeviceError(12)); }, 57},
      {"second piece", [](auto& f) { f.fail(FsOp::Write, DosStatus::DeviceError(12)).after(1); },
       57},
      {"write protect", [](auto& f) { f.fail(FsOp::CreateReplacement, DosStatus::DeviceError(0)); },
       70},
      {"no room for the new file",
       [](auto& f) {
         // The second code decides here: 5 alone would give 75, but with kDiskFull beside it the
         // result is 61.
         f.fail(FsOp::CreateReplacement, DosStatus::Failed(5, host::dos_code::kDiskFull));
       },
       61},
      {"commit fails", [](auto& f) { f.fail(FsOp::CommitReplacement, DosStatus::DeviceError(12)); },
       57},
      {"commit on full disk",
       [](auto& f) {
         f.fail(FsOp::CommitReplacement, DosStatus::Failed(5, host::dos_code::kDiskFull));
       },
       61},
  };
  test::ForEachRow(cases, [&](const Case& c) {
    dir.write("data.lnk", old);
    // Faults of the case before must go first, or they would act in this one too.
    files.clearFaults();
    c.fault(files);
    // Only this case needs more than one piece: 70000 bytes make three, while 585 would be written
    // in one and never reach the fault. The reference keeps the chosen temporary string alive
    // until the end of the case.
    const std::string& bytes =
        c.name == std::string("second piece") ? std::string(70000, 'b') : settings;
    SaveBlock(dos, path("data.lnk"), bytes.data(), 1, static_cast<std::int32_t>(bytes.size()));
    EXPECT_EQ(LastError(dos), c.error);
    EXPECT_EQ(dir.read("data.lnk"), old);
    EXPECT_EQ(listing(), "data.lnk");
  });
}

TEST_F(BlockTest, SaveBlockErrorsOfCreate) {
  dir.write("locked.lnk", "keep");
  makeReadOnly("locked.lnk");
  const std::string settings(585, 's');
  struct Case {
    std::string spec;
    int count, error;
  };
  const Case cases[] = {{path("LOCKED.LNK"), 13, 87},
                        {path("nodir\\x.lnk"), 13, 76},
                        {"", 13, 64},
                        {path("new.lnk"), 0, 83}};
  test::ForEachRow(cases, [&](const Case& c) {
    SaveBlock(dos, c.spec, settings.data(), 45, c.count);
    EXPECT_EQ(LastError(dos), c.error);
  });
  EXPECT_EQ(dir.read("locked.lnk"), "keep");
  // The refused count of 0 has not created new.lnk either.
  EXPECT_EQ(listing(), "locked.lnk");
  // The same fault gives 61 when a file of that name already exists, as in the test above. Here
  // the name is new, and the error is 67.
  files.fail(FsOp::CreateReplacement, DosStatus::Failed(5, host::dos_code::kDiskFull));
  SaveBlock(dos, path("new.lnk"), settings.data(), 45, 13);
  EXPECT_EQ(LastError(dos), 67);  // no room for a new name
}

// A file that vanishes between the size and the read.
TEST_F(BlockTest, AFileThatVanishesBeforeTheRead) {
  dir.write("gone.lnk", std::string(585, 'x'));
  // The hook runs before the call it is told of, so the file is gone just as the load opens it.
  // FileSize must get its 585 without an Open, or it would lose the file itself.
  files.beforeCall = [&](FsOp op, std::string_view) {
    if (op == FsOp::Open) std::filesystem::remove(dir.path() / "gone.lnk");
  };
  EXPECT_EQ(FileSize(dos, path("gone.lnk")), 585);
  char buffer[585];
  LoadBlock(dos, path("gone.lnk"), buffer, 45, 13);
  EXPECT_EQ(LastError(dos), 53);
}

}  // namespace
}  // namespace kaven
