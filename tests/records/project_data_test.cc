// Reading a data file: the three layouts, exact and any size, and failures
// that leave every setting as it was.
#include "records/project_data.h"

#include <gtest/gtest.h>

#include "support/dos_fixture.h"
#include "support/table.h"

namespace kaven {
namespace {

using namespace std::string_literals;

// Field k of a layout: its number repeated, then the fill.
std::string Field(int k, size_t width, char fill = ' ') {
  // The text is 7 characters for k below 10 and 8 from 10 on, so widths 34 and 45 only ever pad it
  // and never cut the number off.
  std::string text = "F" + std::to_string(k) + "-path";
  text.resize(width, fill);
  return text;
}

std::string Image(int fields, size_t width, char fill = ' ') {
  std::string bytes;
  // Fields follow each other with no separator, so field k starts at byte (k - 1) * width: 13
  // fields of 45 make 585 bytes, 12 of 45 make 540, and 12 of 34 make 408.
  for (int k = 1; k <= fields; ++k) bytes += Field(k, width, fill);
  return bytes;
}

struct DataFileTest : ::testing::Test, test::DosFixture {
  ProjectData project;
  ProjectData before;

  DataFileTest() {
    // Settings count from 1. Each gets a text of its own, so one left alone can be told from one
    // that was read, and the copy in before is what the failure tests compare with.
    for (int no = 1; no <= kSettingCount; ++no) project[no].assign("before " + std::to_string(no));
    before = project;
  }
  void read(const std::string& bytes, ReadMode mode) {
    // Written in lower case and opened in upper case, so each read also depends on names being
    // matched without regard to case.
    dir.write("linker.lnk", bytes);
    ReadDataFile(dos, project, path("LINKER.LNK"), mode);
  }
};

TEST_F(DataFileTest, CurrentLayoutSetsAllThirteen) {
  for (ReadMode mode : {ReadMode::ExactSize, ReadMode::AnySize}) {
    read(Image(13, 45), mode);
    EXPECT_EQ(LastError(dos), 0);
    for (int no = 1; no <= 13; ++no) EXPECT_EQ(project[no].str(), Field(no, 45)) << no;
  }
}

TEST_F(DataFileTest, TwelveSettingLayoutLeavesExtraStubFiles) {
  // Fields 11 and 12 of the 540 bytes belong to SourceFile and ExeName, not to the settings in
  // numeric order; ExtraStubFiles has no field here and keeps its old text.
  read(Image(12, 45), ReadMode::ExactSize);
  EXPECT_EQ(LastError(dos), 0);
  for (int no = 1; no <= 10; ++no) EXPECT_EQ(project[no].str(), Field(no, 45)) << no;
  EXPECT_EQ(project[ExtraStubFiles], before[ExtraStubFiles]);
  EXPECT_EQ(project[SourceFile].str(), Field(11, 45));
  EXPECT_EQ(project[ExeName].str(), Field(12, 45));
}

TEST_F(DataFileTest, ShortFieldLayoutTurnsNulsIntoBlanksAndPads) {
  // Each 34-byte field must come out as 45 characters: its NULs become blanks and 11 more blanks
  // follow.
  read(Image(12, 34, '\0'), ReadMode::ExactSize);
  EXPECT_EQ(LastError(dos), 0);
  for (int no : {1, 5, 10}) EXPECT_EQ(project[no].str(), Field(no, 45)) << no;
  EXPECT_EQ(project[SourceFile].str(), Field(11, 45));
  EXPECT_EQ(project[ExeName].str(), Field(12, 45));
  EXPECT_EQ(project[ExtraStubFiles], before[ExtraStubFiles]);
  // A NUL in the middle of a field becomes a blank too and doesn't end the text. The changed field
  // takes the second slot, bytes 34 to 67, which is LinkerPath; "F3 path" is 7 characters, so 38
  // blanks fill it to 45.
  std::string inner = Field(3, 34);
  inner[2] = '\0';
  std::string bytes = Image(12, 34);
  bytes.replace(34, 34, inner);
  read(bytes, ReadMode::AnySize);
  EXPECT_EQ(project[LinkerPath].str(), "F3 path" + std::string(38, ' '));
}

TEST_F(DataFileTest, OtherSizes) {
  struct Case {
    size_t size;
    ReadMode mode;
    int error;
    bool read;
  };
  // The full layout is 585 bytes. ExactSize passes over a file of another size without an error,
  // while AnySize takes the first 585 bytes and reports 62 when there are fewer.
  const Case cases[] = {
      {586, ReadMode::ExactSize, 0, false}, {586, ReadMode::AnySize, 0, true},
      {584, ReadMode::ExactSize, 0, false}, {584, ReadMode::AnySize, 62, false},
      {0, ReadMode::ExactSize, 0, false},   {0, ReadMode::AnySize, 62, false},
      {100, ReadMode::ExactSize, 0, false}, {100000, ReadMode::AnySize, 0, true},
  };
  test::ForEachRow(cases, [&](const Case& c) {
    project = before;
    std::string bytes = Image(13, 45);
    // Cuts the image or lengthens it with Z, which would show up in a setting if bytes past 585
    // were used.
    bytes.resize(c.size, 'Z');
    // A leftover error shows that even a file passed over sets the last error to 0.
    SetLastError(dos, 99);
    read(bytes, c.mode);
    EXPECT_EQ(LastError(dos), c.error);
    if (c.read) {
      for (int no = 1; no <= 13; ++no) EXPECT_EQ(project[no].str(), Field(no, 45));
    } else {
      EXPECT_EQ(project, before);
    }
  });
}

TEST_F(DataFileTest, FailuresChangeNothing) {
  for (ReadMode mode : {ReadMode::ExactSize, ReadMode::AnySize}) {
    ReadDataFile(dos, project, path("missing.lnk"), mode);
    EXPECT_EQ(LastError(dos), 53);
    ReadDataFile(dos, project, path("nodir\\linker.lnk"), mode);
    EXPECT_EQ(LastError(dos), 76);
    EXPECT_EQ(project, before);
  }
  dir.write("locked.lnk", Image(13, 45));
  files.fail(test::FsOp::Open, host::DosStatus::Failed(5, 5));
  ReadDataFile(dos, project, path("locked.lnk"), ReadMode::ExactSize);
  EXPECT_EQ(LastError(dos), 75);
  // A fault without times() goes on for every matching call, so the Open fault must go before a
  // read can be reached.
  files.clearFaults();
  files.fail(test::FsOp::Read, host::DosStatus::DeviceError(host::device_code::kReadFault));
  ReadDataFile(dos, project, path("locked.lnk"), ReadMode::ExactSize);
  EXPECT_EQ(LastError(dos), 57);
  files.clearFaults();
  files.shortTransfer(test::FsOp::Read, 500);  // the file shrank after its size was taken
  ReadDataFile(dos, project, path("locked.lnk"), ReadMode::ExactSize);
  EXPECT_EQ(LastError(dos), 62);
  EXPECT_EQ(project, before);
}

// What SaveBlock writes, ReadDataFile gives back byte for byte: trailing
// blanks, lower case, NULs and bytes of the upper half alike.
TEST_F(DataFileTest, ASavedFileReadsBackByteForByte) {
  ProjectData saved;
  saved[CompilerPath].assign("c:\\tools\\bc  ");
  saved[LinkSwitches].assign("/noe /ex");
  saved[StubFiles].assign("nocom.obj \x81\xe9");
  // The s suffix keeps the NUL and the x after it; a plain literal would end at "prog".
  saved[ExeName].assign("prog\0x"s);
  SaveBlock(dos, path("prog.lnk"), &saved, 45, kSettingCount);
  ASSERT_EQ(LastError(dos), 0);
  for (ReadMode mode : {ReadMode::ExactSize, ReadMode::AnySize}) {
    // Starts from other texts, so a setting the read missed would differ from saved.
    ProjectData back = before;
    ReadDataFile(dos, back, path("PROG.LNK"), mode);
    EXPECT_EQ(LastError(dos), 0);
    EXPECT_EQ(back, saved);
  }
}

}  // namespace
}  // namespace kaven
