// Error numbers: the messages, the mapping of the host's DOS codes and
// device errors, and the facts of the running system.
#include <gtest/gtest.h>

#include <filesystem>

#include "dos/dos_errors.h"
#include "dos/files.h"
#include "host/linux_system_info.h"
#include "support/dos_fixture.h"

namespace kaven {
namespace {

using host::DosStatus;

// Checks the two steps from a failure to its text, and the facts asked of the system.
// ErrorNumberFor turns a host status, either an operating system code or a device error, into an
// error number, and ErrorMessage turns that number into words. Both have a fallback: an unmapped
// status becomes 127, and a number without a message reads "Undefined error". The last tests cover
// the version, drive and program path, and which of these calls clear the last error.
TEST(ErrorMessage, EveryNumberOfTheTable) {
  const std::vector<std::pair<int, std::string>> table = {
      {7, "Out of memory"},          {14, "Out of string space"},
      {25, "Device fault"},          {27, "Out of paper"},
      {52, "Bad file number"},       {53, "File not found"},
      {57, "Device I/O error"},      {58, "File already exists"},
      {61, "Disk is full"},          {62, "Input past end"},
      {64, "Bad filename"},          {67, "Directory is full"},
      {68, "Device unavailable"},    {70, "Write protect violation"},
      {71, "Drive not ready"},       {72, "Disk media error"},
      {73, "Network not installed"}, {74, "Rename across disks"},
      {75, "Access denied"},         {76, "Path not found"},
      {77, "Invalid drive spec"},    {78, "Too many handles"},
      {79, "Bad FAT image"},         {80, "Invalid time data"},
      {81, "Invalid date data"},     {82, "Invalid parameter"},
      {83, "Buffer too small"},      {84, "Current directory renamed"},
      {85, "Locking conflict"},      {86, "Sharing conflict"},
      {87, "Read-only conflict"},    {100, "Insufficient number of elements"}};
  int defined = 0;
  // The count and the comparison below work together: as many numbers have a message as the table
  // has rows, so no other number in this range has one. A number is not cut to a byte either: 263
  // would then be 7 and have a text.
  for (int n = -300; n < 300; ++n) {
    const std::string text = ErrorMessage(n);
    if (text != "Undefined error") ++defined;
  }
  EXPECT_EQ(defined, static_cast<int>(table.size()));
  for (const auto& [n, text] : table) EXPECT_EQ(ErrorMessage(n), text) << n;
  for (int n : {0, 99, 127, 128, 200, -1}) EXPECT_EQ(ErrorMessage(n), "Undefined error") << n;
}

TEST(ErrorNumberFor, OperatingSystemCodes) {
  // The position in the list is the code, so an entry added or dropped shifts all that follow.
  // Codes may share a number: 2 and 18 both give 53, and 5 and 16 both give 75.
  const int want[] = {127, 127, 53,  76, 78, 75, 52, 127, 127, 127, 127, 127,
                      127, 127, 127, 77, 75, 74, 53, 64,  58,  61,  67,  62,
                      80,  81,  82,  83, 84, 73, 85, 86,  87,  127, 127, 127};
  for (int code = 0; code < static_cast<int>(std::size(want)); ++code)
    EXPECT_EQ(ErrorNumberFor(DosStatus::Failed(code)), want[code]) << code;
  EXPECT_EQ(ErrorNumberFor(DosStatus::Failed(1000)), 127);
}

TEST(ErrorNumberFor, DeviceErrors) {
  // Again the position is the device error: 0 gives 70, 2 gives 71 and 9 gives 27. The last two
  // entries, 13 and 14, lie past the known ones and give 127.
  const int want[] = {70, 68, 71, 57, 57, 57, 57, 72, 57, 27, 25, 57, 57, 127, 127};
  for (int device = 0; device < static_cast<int>(std::size(want)); ++device)
    EXPECT_EQ(ErrorNumberFor(DosStatus::DeviceError(device)), want[device]) << device;
  // A sharing or lock violation given as the second code wins over the device error. Alone, these
  // three would give 70, 71 and 57.
  for (int device : {0, 2, 12}) {
    EXPECT_EQ(ErrorNumberFor(DosStatus::DeviceError(device, host::dos_code::kSharingViolation)),
              86);
    EXPECT_EQ(ErrorNumberFor(DosStatus::DeviceError(device, host::dos_code::kLockViolation)), 85);
  }
}

struct FactsTest : ::testing::Test, test::DosFixture {};

TEST_F(FactsTest, VersionAndDriveClearTheErrorProgramPathLeavesIt) {
  SetLastError(dos, 53);
  EXPECT_EQ(DosVersion(dos), 622);
  EXPECT_FALSE(ErrorOccurred(dos));
  // The error is set again before each call because the one before has cleared it.
  SetLastError(dos, 53);
  EXPECT_EQ(CurrentDrive(dos), 'C');
  EXPECT_EQ(LastError(dos), 0);
  SetLastError(dos, 53);
  EXPECT_EQ(ProgramPath(dos), "C:\\KAVEN\\KAVEN.EXE");
  EXPECT_EQ(LastError(dos), 53);
  // With version 211 there is no program path and the result is empty. The new value shows up at
  // once, so the version is asked for on each call and not remembered.
  system.version = 211;
  EXPECT_EQ(ProgramPath(dos), "");
  EXPECT_EQ(DosVersion(dos), 211);
}

TEST(LinuxSystemInfo, TheExecutableWithTheDriveInFront) {
  host::LinuxSystemInfo info;
  EXPECT_GE(info.dosVersion(), 330);
  // The link names the running test program itself. Only "C:" is put in front: the slashes of the
  // Linux path stay as they are.
  EXPECT_EQ(info.programPath(), "C:" + std::filesystem::read_symlink("/proc/self/exe").string());
}

}  // namespace
}  // namespace kaven
