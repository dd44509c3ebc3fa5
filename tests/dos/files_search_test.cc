// Testing for files, counting them, naming them, sizing and deleting them.
#include <gtest/gtest.h>

#include "dos/files.h"
#include "support/dos_fixture.h"

namespace kaven {
namespace {

// Checks the calls that take a file spec, with or without wildcards, against five files the
// constructor makes before every test of the fixture. Names match whatever their case, and matches
// come in byte order, so "B.LNK" precedes "a.lnk"; their different sizes show which one FileSize
// took. The 25-character name separates existing from being listed: FileExists sees it, FileCount
// and ReadFileNames pass over it. A caller counts first, makes that many slots and has
// ReadFileNames fill them. SortStrings works on strings in memory and needs neither files nor
// fixture.
struct SearchTest : ::testing::Test, test::DosFixture {
  SearchTest() {
    dir.write("Prog.BAS", "PRINT\r\n");
    dir.write("a.lnk", std::string(585, ' '));
    dir.write("B.LNK", std::string(540, ' '));
    dir.write("averyveryverylongname.lnk", "x");  // 25 characters
    dir.write("sub/inner.txt", "12345");
  }
};

TEST_F(SearchTest, FileExistsAndItsErrors) {
  struct Case {
    std::string spec;
    bool exists;
    int error;
  };
  // Blanks and NULs at the end of a spec are fill and are dropped, so four blanks count as an
  // empty name, 64, while a NUL inside the name is an error. Length is limited to 64 characters:
  // 64 are searched for, 65 refused. A file that is not there is an ordinary answer with error 0,
  // but a missing directory is 76.
  const Case cases[] = {
      {path("Prog.BAS"), true, 0},
      {path("PROG.bas"), true, 0},
      {path("prog.bas  "), true, 0},
      {path("prog.bas") + std::string("\0 \0", 3), true, 0},
      {path("SUB\\INNER.TXT"), true, 0},
      {path("*.LNK"), true, 0},
      {path("averyveryverylongname.lnk"), true, 0},  // seen, though no listing shows it
      {path("missing.bas"), false, 0},
      {path("*.none"), false, 0},
      {path("sub"), false, 0},  // a directory is no file
      {path("nodir\\prog.bas"), false, 76},
      {"", false, 64},
      {"    ", false, 64},
      {std::string(65, 'A'), false, 64},
      {std::string(64, 'A'), false, 0},
      {path(std::string("pr\0og.bas", 9)), false, 64},
  };
  for (const Case& c : cases) {
    // A planted number shows that FileExists stores 0 itself and does not just leave an earlier 0
    // standing.
    SetLastError(dos, 99);
    EXPECT_EQ(FileExists(dos, c.spec), c.exists) << c.spec;
    EXPECT_EQ(LastError(dos), c.error) << c.spec;
  }
}

// kaven's own files are found however deep their directory; outside the
// access to them the limit holds again.
TEST_F(SearchTest, OwnFilesAreFoundPastTheLengthOfADosPath) {
  // Seventy characters in one directory name exceed the limit of 64 whatever else the path holds.
  const std::string deep = std::string(70, 'd') + "/";
  dir.write(deep + "PROJ.LNK", std::string(585, ' '));
  const std::string spec = path(deep + "proj.lnk");
  {
    // The limit is lifted for as long as own lives; the closing brace ends that, and the same spec
    // fails below.
    OwnFileAccess own(dos);
    EXPECT_TRUE(FileExists(dos, spec));
    EXPECT_EQ(FileCount(dos, path(deep + "*.lnk")), 1);
    EXPECT_EQ(FileSize(dos, spec), 585);
  }
  EXPECT_FALSE(FileExists(dos, spec));
  EXPECT_EQ(LastError(dos), 64);
}

TEST_F(SearchTest, FileExistsReportsNoMoreFilesAs53) {
  // This status becomes 53, whereas a wildcard that simply matches nothing leaves error 0.
  files.fail(test::FsOp::FindFiles, host::DosStatus::Failed(host::dos_code::kNoMoreFiles));
  EXPECT_FALSE(FileExists(dos, path("*.lnk")));
  EXPECT_EQ(LastError(dos), 53);
}

TEST_F(SearchTest, FileCountSkipsNamesAListCouldNotHold) {
  EXPECT_EQ(FileCount(dos, path("*.lnk")), 2);
  // Prog.BAS, a.lnk and B.LNK; the long name and the directory sub are left out.
  EXPECT_EQ(FileCount(dos, path("*.*")), 3);
  SetLastError(dos, 99);
  EXPECT_EQ(FileCount(dos, path("*.xyz")), 0);
  EXPECT_EQ(LastError(dos), 0);
  EXPECT_EQ(FileCount(dos, path("averyveryverylongname.lnk")), 0);
  EXPECT_EQ(LastError(dos), 0);
  // Zero also means that nothing matched, so only LastError tells a missing directory from an
  // empty result.
  EXPECT_EQ(FileCount(dos, path("nodir\\*.lnk")), 0);
  EXPECT_EQ(LastError(dos), 76);
  EXPECT_EQ(FileCount(dos, ""), 0);
  EXPECT_EQ(LastError(dos), 64);
}

TEST_F(SearchTest, ReadFileNamesFillsTwelveCharacterSlots) {
  // The second slot has 16 characters: the name and its blanks take the first 12 and "MNOP" stays.
  // Two files match, so the third slot is not touched.
  std::vector<std::string> names = {std::string(12, '#'), "ABCDEFGHIJKLMNOP", "unused"};
  ReadFileNames(dos, path("*.LNK"), names);
  EXPECT_EQ(LastError(dos), 0);
  EXPECT_EQ(names[0], "B.LNK       ");
  EXPECT_EQ(names[1], "a.lnk       MNOP");  // the slot keeps its length
  EXPECT_EQ(names[2], "unused");
}

TEST_F(SearchTest, ReadFileNamesStopsAtASlotTooShort) {
  std::vector<std::string> names = {std::string(12, ' '), "short"};
  ReadFileNames(dos, path("*.lnk"), names);
  // Five characters cannot hold a padded name of 12. The slot is left as it was, and the name
  // stored before it stays.
  EXPECT_EQ(LastError(dos), 83);
  EXPECT_EQ(names[0], "B.LNK       ");
  EXPECT_EQ(names[1], "short");
}

// A file made after the caller counted finds no slot: the list ends there.
TEST_F(SearchTest, ReadFileNamesNeverWritesPastTheList) {
  std::vector<std::string> names = {std::string(12, ' ')};
  ReadFileNames(dos, path("*.lnk"), names);
  // Two files match one slot; running out of slots is no error, unlike a slot that is too short.
  EXPECT_EQ(LastError(dos), 0);
  EXPECT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0], "B.LNK       ");
}

TEST_F(SearchTest, ReadFileNamesErrors) {
  // Finding no name is an error here, 53, where FileCount answers 0 without one. A file whose name
  // is too long to list counts as not found.
  for (const auto& [spec, error] :
       std::vector<std::pair<std::string, int>>{{path("*.xyz"), 53},
                                                {path("averyveryverylongname.lnk"), 53},
                                                {path("no\\*.lnk"), 76},
                                                {"", 64}}) {
    std::vector<std::string> names = {std::string(12, '-')};
    ReadFileNames(dos, spec, names);
    EXPECT_EQ(LastError(dos), error) << spec;
    EXPECT_EQ(names[0], std::string(12, '-'));
  }
}

TEST_F(SearchTest, FileSizeOfTheFirstMatch) {
  EXPECT_EQ(FileSize(dos, path("a.LNK")), 585);
  EXPECT_EQ(FileSize(dos, path("*.lnk")), 540);  // "B.LNK" comes first
  EXPECT_EQ(FileSize(dos, path("sub/inner.txt")), 5);
  // A size of 0 would be valid for an empty file, so failure is -1 and LastError holds the cause.
  EXPECT_EQ(FileSize(dos, path("missing")), -1);
  EXPECT_EQ(LastError(dos), 53);
  EXPECT_EQ(FileSize(dos, path("no/missing")), -1);
  EXPECT_EQ(LastError(dos), 76);
  EXPECT_EQ(FileSize(dos, std::string(65, 'x')), -1);
  EXPECT_EQ(LastError(dos), 64);
}

TEST_F(SearchTest, DeleteFilesWithWildcardsInTheDirectoryOfTheSpec) {
  dir.write("sub/one.tmp", "1");
  dir.write("sub/TWO.TMP", "2");
  SetLastError(dos, 42);
  DeleteFiles(dos, path("SUB\\*.tmp"));
  EXPECT_EQ(LastError(dos), 42);  // the outcome is not reported
  EXPECT_FALSE(dir.exists("sub/one.tmp"));
  EXPECT_FALSE(dir.exists("sub/TWO.TMP"));
  EXPECT_TRUE(dir.exists("sub/inner.txt"));
}

TEST_F(SearchTest, DeleteFilesStopsAtAFileItCannotDelete) {
  for (const char* name : {"x1.tmp", "x2.tmp", "x3.tmp"}) dir.write(name, "x");
  // Matches are deleted in name order, so x1.tmp is gone before the read-only x2.tmp ends the run
  // and x3.tmp is not reached.
  makeReadOnly("x2.tmp");
  DeleteFiles(dos, path("x?.tmp"));
  EXPECT_FALSE(dir.exists("x1.tmp"));
  EXPECT_TRUE(dir.exists("x2.tmp"));
  EXPECT_TRUE(dir.exists("x3.tmp"));
}

TEST_F(SearchTest, DeleteFilesWithADriveAndNoSeparator) {
  dir.write("linktemp", "lines");
  // A drive without a separator means that drive's current directory, so the test directory has to
  // be the current one.
  test::ChangeDir here(dir.path());
  DeleteFiles(dos, "C:LINKTEMP");
  EXPECT_FALSE(dir.exists("linktemp"));
  DeleteFiles(dos, "linktemp");  // nothing there: nothing happens
  EXPECT_EQ(LastError(dos), 0);
}

TEST(SortStrings, ByBytesAPrefixFirst) {
  struct Case {
    std::vector<std::string> items;
    int first, count;
    bool descending;
    std::vector<std::string> want;
  };
  // Bytes compare as unsigned, which puts "\x80" after the letters. The range starts at a
  // zero-based index: from 1, two items of x, C, B, A gives x, B, C, A. A count of 10 from index 1
  // of three sorts the last two, and a start past the end changes nothing. In the padded names '.'
  // sorts before 'E', so LINK.LNK precedes LINKER.LNK.
  const Case cases[] = {
      {{"B", "AB", "A"}, 0, 3, false, {"A", "AB", "B"}},
      {{"B", "AB", "A"}, 0, 3, true, {"B", "AB", "A"}},
      {{"b", "B", "\x80", "a", "A"}, 0, 5, false, {"A", "B", "a", "b", "\x80"}},
      {{"x", "C", "B", "A"}, 1, 3, false, {"x", "A", "B", "C"}},
      {{"x", "C", "B", "A"}, 1, 2, false, {"x", "B", "C", "A"}},
      {{"C", "B", "A"}, 1, 10, false, {"C", "A", "B"}},  // never past the end
      {{"C", "B"}, 5, 2, false, {"C", "B"}},
      {{"LINKER.LNK  ", "LINK.LNK    ", "A.LNK       "},
       0,
       3,
       false,
       {"A.LNK       ", "LINK.LNK    ", "LINKER.LNK  "}},
  };
  // Taken by value, since SortStrings reorders the items in place and the table is const.
  for (Case c : cases) {
    SortStrings(c.items, c.first, c.count, c.descending);
    EXPECT_EQ(c.items, c.want);
  }
}

}  // namespace
}  // namespace kaven
