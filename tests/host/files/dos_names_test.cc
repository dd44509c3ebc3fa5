// DOS names as text: wildcards, drive letters.
#include "host/files/dos_names.h"

#include <gtest/gtest.h>

#include "host/files/posix_file_system.h"
#include "support/table.h"
#include "support/temp_dir.h"

namespace kaven::host {
namespace {

TEST(DosNamesTest, WildcardsMatchAsDosMatchesThem) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  // A question mark takes exactly one character and never the dot, so A?C.* refuses both AC and
  // A.C. The final .* also accepts a name with no extension, as abc shows, and case does not
  // count. A star may stand inside a name: in P*G.B?S it takes xyz.
  const Case cases[] = {
      {"PROG*", "PROG", true},
      {"PROG*", "prog.bas", true},
      {"PROG*", "PRO", false},
      {"A?C.*", "ABC.BAS", true},
      {"A?C.*", "abc", true},
      {"A?C.*", "A.C", false},
      {"A?C.*", "AC", false},
      {"A?C.*", "ABBC.X", false},
      {"*.*", "NOEXT", true},
      {"*.BAS", "PROG.BAS", true},
      {"*.BAS", "PROG.BAK", false},
      {"?", "A", true},
      {"?", "", false},
      {"P*G.B?S", "PxyzG.BAS", true},
  };
  test::ForEachRow(cases, [](const Case& c) {
    EXPECT_EQ(MatchesWildcards(c.pattern, c.name), c.matches) << c.pattern;
  });
}

// The same on a disk, where a search lists the matches in byte order.
TEST(DosNamesTest, ASearchFindsWhatTheWildcardsMatch) {
  test::TempDir dir;
  for (const char* name : {"PROG", "PROG.BAS", "PRO", "A.C", "ABC.X", "AC"}) dir.write(name, "");
  PosixFileSystem files;
  const auto found = [&](const std::string& spec) {
    std::vector<FoundFile> matches;
    static_cast<void>(files.findFiles(dir.dos() + spec, matches));  // nothing found: ""
    // A blank follows each name, so one comparison checks both the matches and their order.
    std::string names;
    for (const FoundFile& f : matches) names += f.name + " ";
    return names;
  };
  EXPECT_EQ(found("PROG*"), "PROG PROG.BAS ");
  EXPECT_EQ(found("a?c.*"), "ABC.X ");
  // A digit is no drive, so this looks for names that begin with 1: and there are none.
  EXPECT_EQ(found("1:*"), "");
}

TEST(DosNamesTest, OnlyALetterBeforeTheColonIsADrive) {
  const DosPath drive = ParseDosPath("c:\\SRC\\PROG.BAS");
  EXPECT_TRUE(drive.absolute);
  EXPECT_EQ(drive.directories, std::vector<std::string>{"SRC"});
  EXPECT_EQ(drive.name, "PROG.BAS");
  // Without a separator after the colon, the path stays relative even though a drive is given.
  const DosPath relative = ParseDosPath("D:PROG.BAS");
  EXPECT_FALSE(relative.absolute);
  EXPECT_EQ(relative.name, "PROG.BAS");
  // A drive alone is the current directory; with a separator, the root.
  for (const char* bare : {"C:", "z:"}) {
    const DosPath drive = ParseDosPath(bare);
    EXPECT_FALSE(drive.absolute) << bare;
    EXPECT_TRUE(drive.directories.empty()) << bare;
    EXPECT_EQ(drive.name, "") << bare;
  }
  const DosPath root = ParseDosPath("C:\\");
  EXPECT_TRUE(root.absolute);
  EXPECT_TRUE(root.directories.empty());
  EXPECT_EQ(root.name, "");
  // The colon and @ are the ASCII neighbours of 9 and A, so a range check for letters that is off
  // by one at A fails here.
  for (const char* notADrive : {"1:PROG.BAS", "::PROG.BAS", "@:X"}) {
    const DosPath path = ParseDosPath(notADrive);
    EXPECT_FALSE(path.absolute) << notADrive;
    EXPECT_TRUE(path.directories.empty()) << notADrive;
    // The whole text stays the name, colon included.
    EXPECT_EQ(path.name, notADrive);
  }
  // The separator still splits the path: 1: becomes a directory, and as nothing stands before it
  // as a root, the path is relative.
  const DosPath digitDir = ParseDosPath("1:\\X");
  EXPECT_FALSE(digitDir.absolute);
  EXPECT_EQ(digitDir.directories, std::vector<std::string>{"1:"});
}

}  // namespace
}  // namespace kaven::host
