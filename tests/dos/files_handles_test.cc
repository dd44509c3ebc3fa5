// Files by handle: create, open, close, length, reads and writes, with the
// errors of a real disk and of a failing one.
#include <gtest/gtest.h>

#include "dos/files.h"
#include "support/dos_fixture.h"

namespace kaven {
namespace {

using host::DosStatus;
using test::FsOp;

// Exercises the calls that create, open, close, read and write files by handle, through one shared
// dos state: a call leaves its outcome there as an error number, and LastError reads it back. The
// fixture's dir supplies real files to set up and inspect, while files counts the disk operations
// and can make chosen ones fail or transfer short. An injected fault stays in force until
// clearFaults, so a test with several faults clears before it sets the next. The handle from
// OpenFile goes through reads, writes and FileLength to CloseFile, after which it is refused with
// 52.
struct HandleTest : ::testing::Test, test::DosFixture {};

TEST_F(HandleTest, CreateFileMakesOrEmptiesAFileWithTheArchiveBit) {
  dir.write("linktemp", "old lines");
  // With the attributes cleared first, the 0x20 found later must come from CreateFile and not from
  // the old file.
  SetAttributes(dos, path("linktemp"), 0);
  CreateFile(dos, path("LINKTEMP"));
  EXPECT_EQ(LastError(dos), 0);
  EXPECT_EQ(dir.read("linktemp"), "");
  EXPECT_EQ(GetAttributes(dos, path("linktemp")), 0x20);
  CreateFile(dos, path("new.txt"));
  EXPECT_TRUE(dir.exists("new.txt"));
  EXPECT_EQ(files.calls(FsOp::Close), 2);  // closed again each time
}

TEST_F(HandleTest, CreateFileErrors) {
  dir.write("locked", "keep");
  makeReadOnly("locked");
  std::filesystem::create_directory(dir.path() / "sub");
  // An empty name and one of 65 characters are both bad names, 64. The read-only file gives 87
  // here, though opening such a file gives 75.
  for (const auto& [spec, error] :
       std::vector<std::pair<std::string, int>>{{path("locked"), 87},
                                                {path("nodir\\x"), 76},
                                                {path("sub"), 75},
                                                {"", 64},
                                                {std::string(65, 'x'), 64}}) {
    CreateFile(dos, spec);
    EXPECT_EQ(LastError(dos), error) << spec;
  }
  // The refusal has to come before the file is emptied, or the error would arrive with the
  // contents already lost.
  EXPECT_EQ(dir.read("locked"), "keep");
}

// Access denied on create names what went wrong: a name that cannot be made
// at all (the directory is full), a read-only file, or anything else.
TEST_F(HandleTest, CreateRefinesAccessDenied) {
  dir.write("exists", "x");
  // The first code is the failure itself, the second the finer cause behind it, which picks the
  // error number.
  const DosStatus full =
      DosStatus::Failed(host::dos_code::kAccessDenied, host::dos_code::kDiskFull);
  files.fail(FsOp::Create, full);
  CreateFile(dos, path("new"));
  EXPECT_EQ(LastError(dos), 67);
  // The same fault is still in force; only the file's existence turns 67 into 61.
  CreateFile(dos, path("exists"));
  EXPECT_EQ(LastError(dos), 61);
  files.clearFaults();
  files.fail(FsOp::Create, DosStatus::Failed(5, 5));
  CreateFile(dos, path("exists"));
  EXPECT_EQ(LastError(dos), 75);
  files.clearFaults();
  // This status is not access denied, so no refinement applies and the existing file makes no
  // difference.
  files.fail(FsOp::Create, DosStatus::Failed(host::dos_code::kTooManyOpenFiles));
  CreateFile(dos, path("exists"));
  EXPECT_EQ(LastError(dos), 78);
}

TEST_F(HandleTest, OpenFileGivesAHandleOrMinusOne) {
  dir.write("kaven.cfg", "colours");
  dir.write("locked", "x");
  makeReadOnly("locked");
  const int h = OpenFile(dos, path("KAVEN.CFG"));
  // Handles 0 to 4 are the standard ones, so a file's handle starts at 5.
  EXPECT_GE(h, 5);
  EXPECT_EQ(LastError(dos), 0);
  CloseFile(dos, h);
  EXPECT_EQ(LastError(dos), 0);
  // The read-only file is refused at the open itself, not at a first write.
  for (const auto& [spec, error] : std::vector<std::pair<std::string, int>>{
           {path("missing"), 53}, {path("no\\kaven.cfg"), 76}, {path("locked"), 75}, {"", 64}}) {
    EXPECT_EQ(OpenFile(dos, spec), -1) << spec;
    EXPECT_EQ(LastError(dos), error) << spec;
  }
}

TEST_F(HandleTest, OpenRefinesAccessDeniedBySharingAndLocks) {
  dir.write("f", "x");
  // The second code counts when the first is access denied: sharing gives 86, a lock 85, and a
  // plain 5 falls back to 75. The last two rows have their own numbers without it.
  for (const auto& [status, error] : std::vector<std::pair<DosStatus, int>>{
           {DosStatus::Failed(5, host::dos_code::kSharingViolation), 86},
           {DosStatus::Failed(5, host::dos_code::kLockViolation), 85},
           {DosStatus::Failed(5, 5), 75},
           {DosStatus::Failed(host::dos_code::kTooManyOpenFiles), 78},
           {DosStatus::DeviceError(host::device_code::kDriveNotReady), 71}}) {
    files.clearFaults();
    files.fail(FsOp::Open, status);
    EXPECT_EQ(OpenFile(dos, path("f")), -1);
    EXPECT_EQ(LastError(dos), error);
  }
}

TEST_F(HandleTest, TooManyOpenFilesIs78) {
  dir.write("f", "x");
  std::vector<int> open;
  // Opens the same file until the handles run out: 15 files beside the five standard handles make
  // 20.
  for (int h; (h = OpenFile(dos, path("f"))) != -1;) open.push_back(h);
  EXPECT_EQ(LastError(dos), 78);
  EXPECT_EQ(open.size(), 15u);
  for (int h : open) CloseFile(dos, h);
  // Succeeds only if the closes gave their handles back.
  EXPECT_GE(OpenFile(dos, path("f")), 5);
}

TEST_F(HandleTest, CloseFileNeverClosesTheStandardHandles) {
  for (int h : {0, 1, 2, 3, 4}) {
    CloseFile(dos, h);
    EXPECT_EQ(LastError(dos), 52) << h;
  }
  // The refusal happens before the disk layer is reached, so not one close was passed on.
  EXPECT_EQ(files.calls(FsOp::Close), 0);
  CloseFile(dos, -1);
  EXPECT_EQ(LastError(dos), 52);
  dir.write("f", "x");
  const int h = OpenFile(dos, path("f"));
  CloseFile(dos, h);
  // The second close finds the handle already free and must report that.
  CloseFile(dos, h);
  EXPECT_EQ(LastError(dos), 52);
}

TEST_F(HandleTest, FileLengthLeavesThePositionAlone) {
  dir.write("f", "0123456789");
  const int h = OpenFile(dos, path("f"));
  char first[3] = {};
  ReadBytes(dos, h, first, 2);
  // Asked between two reads of two bytes: had the length moved the position to the end, the next
  // read could not bring "23".
  EXPECT_EQ(FileLength(dos, h), 10);
  ReadBytes(dos, h, first, 2);
  EXPECT_EQ(std::string(first, 2), "23");
  CloseFile(dos, h);
  EXPECT_EQ(FileLength(dos, h), -1);
  EXPECT_EQ(LastError(dos), 52);
}

TEST_F(HandleTest, ReadsAndTheirErrors) {
  dir.write("f", "0123456789");
  const int h = OpenFile(dos, path("f"));
  char buffer[16] = {};
  ReadBlock(dos, h, buffer, 0);
  EXPECT_EQ(LastError(dos), 83);
  ReadBlock(dos, h, buffer, 4);
  EXPECT_EQ(LastError(dos), 0);
  EXPECT_EQ(std::string(buffer, 4), "0123");
  // Six of the ten bytes are left. Asking for 16 reports 62, yet the six that came are still
  // delivered.
  ReadBlock(dos, h, buffer, 16);
  EXPECT_EQ(LastError(dos), 62);
  EXPECT_EQ(std::string(buffer, 6), "456789");
  ReadBytes(dos, 77, buffer, 4);
  EXPECT_EQ(LastError(dos), 52);
  files.fail(FsOp::Read, DosStatus::DeviceError(host::device_code::kReadFault));
  ReadBlock(dos, h, buffer, 1);
  EXPECT_EQ(LastError(dos), 57);
  CloseFile(dos, h);
}

TEST_F(HandleTest, WritesAndTheirErrors) {
  CreateFile(dos, path("linktemp"));
  const int h = OpenFile(dos, path("linktemp"));
  WriteString(dos, h, "");
  EXPECT_EQ(LastError(dos), 83);
  WriteString(dos, h, "/NOD PROG+\r\n");
  WriteBytes(dos, h, "ABC", 3);
  EXPECT_EQ(LastError(dos), 0);
  WriteBytes(dos, h, "ABC", 0);
  EXPECT_EQ(LastError(dos), 83);
  CloseFile(dos, h);
  // The two writes join with nothing between them, 12 + 3 = 15 bytes, and the refused empty writes
  // left no trace.
  EXPECT_EQ(dir.read("linktemp"), "/NOD PROG+\r\nABC");
  WriteString(dos, -1, "x");  // a failed open goes on to write to -1
  EXPECT_EQ(LastError(dos), 52);
}

TEST_F(HandleTest, AFullDiskIsAShortWriteAndADeviceErrorEndsTheWrite) {
  CreateFile(dos, path("out"));
  const int h = OpenFile(dos, path("out"));
  // Five of the eight bytes get through without a device error; the short count alone is what
  // yields 61.
  files.shortTransfer(FsOp::Write, 5);
  WriteString(dos, h, "12345678");
  EXPECT_EQ(LastError(dos), 61);
  files.clearFaults();
  // The device code decides the number unless the second code names a lock or a sharing violation,
  // which then wins: general failure alone is 57, with a lock violation 85.
  for (const auto& [status, error] : std::vector<std::pair<DosStatus, int>>{
           {DosStatus::DeviceError(host::device_code::kWriteProtect), 70},
           {DosStatus::DeviceError(host::device_code::kGeneralFailure), 57},
           {DosStatus::DeviceError(10), 25},
           {DosStatus::DeviceError(host::device_code::kGeneralFailure,
                                   host::dos_code::kLockViolation),
            85},
           {DosStatus::DeviceError(3, host::dos_code::kSharingViolation), 86}}) {
    files.clearFaults();
    files.fail(FsOp::Write, status);
    WriteBytes(dos, h, "x", 1);
    EXPECT_EQ(LastError(dos), error);
  }
  files.clearFaults();
  CloseFile(dos, h);
  // Just the five bytes of the short write are there; no failed write added its "x".
  EXPECT_EQ(dir.read("out"), "12345");
}

}  // namespace
}  // namespace kaven
