// How DOS names host paths: 8.3 names, device names, the DOS name of a
// host path, command tails and path words DOSBox cannot pass.
#include "programs/dos_naming.h"

#include <gtest/gtest.h>

#include <string>

#include "host/files/posix_host_files.h"
#include "support/faulty_host_files.h"
#include "support/short_dir.h"

namespace kaven::programs {
namespace {

using test::ShortDir;

// Tests that look at the disk each build a fresh DirectoryNames over this object, directly or
// through a wrapper, so listings remembered in one test cannot answer for the directories of the
// next.
host::PosixHostFiles files;

TEST(DosProgram, DosFileNames) {
  for (const char* good :
       {"A", "PROG.BAS", "12345678.123", "src", "a~1.x", "$#!%&'()", "-@^_`{}~", "{X}.(_)"})
    EXPECT_TRUE(IsDosFileName(good)) << good;
  // Lengths are checked on each side of the dot: 123456789 has nine characters where eight are the
  // most, and A.1234 has four where three are. The accented name is only five bytes long, so it is
  // refused for its bytes outside ASCII, not for its length.
  for (const char* bad :
       {"", ".", "..", ".hidden", "123456789", "A.1234", "A.B.C", "A.", "MY FILE", "A+B", "A,B",
        "A;B", "A=B", "A[B]", "A\"B", "A*", "A?", "caf\xC3\xA9", "A\tB"})
    EXPECT_FALSE(IsDosFileName(bad)) << bad;
}

// The part before the dot decides, in either case: nul.txt and LPT3.BAS are devices in spite of
// their extensions. That part has to match whole, so CONS and XCON, which merely contain CON, stay
// ordinary names.
TEST(DosProgram, DeviceNames) {
  for (const char* device : {"CON", "nul.txt", "Com1", "LPT3.BAS", "CLOCK$", "aux", "PRN.X"})
    EXPECT_TRUE(IsDosDeviceName(device)) << device;
  for (const char* file : {"CONS", "COM5", "LPT", "NULL", "XCON"})
    EXPECT_FALSE(IsDosDeviceName(file)) << file;
}

TEST(DosProgram, DosNameOfHostPaths) {
  ShortDir dir;
  dir.write("tools/bc.exe", "MZ");
  DirectoryNames names(files);
  EXPECT_EQ(DosNameOf(names, "/").name, "C:\\");
  EXPECT_EQ(DosNameOf(names, dir / "tools/bc.exe").name, dir.dos() + "\\TOOLS\\BC.EXE");
  // No directory x is made here: ./x/.. has to cancel out in the text of the path, which leaves
  // the same name as the line before.
  EXPECT_EQ(DosNameOf(names, dir / "./x/../tools/bc.exe").name, dir.dos() + "\\TOOLS\\BC.EXE");
  EXPECT_EQ(DosNameOf(names, dir / "NEW/FILE.OBJ").name, dir.dos() + "\\NEW\\FILE.OBJ")
      << "names that do not exist yet are named all the same";
  EXPECT_TRUE(DosNameOf(names, dir.path().string()).ok());
}

TEST(DosProgram, DosNameOfRefusesWhatDosCannotName) {
  ShortDir dir;
  // The host keeps Src and SRC apart, but both are SRC in capitals, so neither can be named, not
  // even the one written in capitals already.
  dir.mkdir("Src");
  dir.mkdir("SRC");
  dir.mkdir("long directory");
  dir.mkdir("con");
  dir.mkdir("other");
  dir.mkdir("OTHERS");
  DirectoryNames names(files);
  // Each part is a valid 8.3 name, so only the total can be refused: seven directories of 8
  // letters and a separator make 63, and X.EXE makes 68. With one more separator, dir.dos() needs
  // at least 11 characters to pass 79.
  std::string deep = "AAAAAAAA/BBBBBBBB/CCCCCCCC/DDDDDDDD/EEEEEEEE/FFFFFFFF/GGGGGGGG/X.EXE";
  struct Case {
    std::string path;
    std::string says;
  } cases[] = {
      {dir / "long directory/BC.EXE", "\"long directory\""},
      {dir / "Src/BC.EXE", "are one name to DOS"},
      {dir / "SRC", "are one name to DOS"},
      {dir / "con/BC.EXE", "device"},
      {dir / "BC.EXE.OLD", "\"BC.EXE.OLD\""},
      {dir / deep, "longer than the 79 characters"},
      {"relative/BC.EXE", "not a full path"},
  };
  for (const Case& c : cases) {
    DosName name = DosNameOf(names, c.path);
    EXPECT_FALSE(name.ok()) << c.path;
    EXPECT_NE(name.problem.find(c.says), std::string::npos) << c.path << ": " << name.problem;
  }
  EXPECT_TRUE(DosNameOf(names, dir / "other/BC.EXE").ok()) << "OTHERS is another name";
}

// However many names a run looks up, each directory on their way is read
// once: a module list of thousands in one directory costs one listing.
TEST(DosProgram, EachDirectoryIsReadOnceForARun) {
  ShortDir dir;
  for (char m = 'A'; m <= 'T'; ++m) dir.write(std::string("src/") + m + ".BAS", "");
  test::FaultyHostFiles counted(files);
  // Both kinds of lookup below go through this one object. The 20 letters A to T, each asked for
  // as a host path and as a DOS word, make 40 lookups that share its listings.
  DirectoryNames names(counted);
  for (char m = 'A'; m <= 'T'; ++m) {
    const std::string name = std::string(1, m) + ".BAS";
    EXPECT_TRUE(DosNameOf(names, dir / ("src/" + name)).ok()) << name;
    EXPECT_EQ(DosPathProblem(names, "SRC\\" + name, dir.path().string()), "") << name;
  }
  EXPECT_EQ(counted.listings["/"], 1);
  EXPECT_EQ(counted.listings[dir.path().string()], 1);
  EXPECT_EQ(counted.listings[dir / "src"], 1);
}

// A full DOS name of 79 characters is a path DOS takes; one more is not.
TEST(DosProgram, DosNameOfTakesSeventyNineCharactersAndNoMore) {
  ShortDir dir;
  DirectoryNames names(files);
  std::string relative;
  std::size_t length = dir.dos().size();
  // Stopping with at most 13 characters left keeps the file name within 8.3: a separator and 12
  // characters. If dir.dos() has 14 characters, six directories bring length to 68, 11 are left,
  // and nameLength is 10: six B's and .EXE, for 68 + 1 + 10 = 79. The assertion below stops the
  // test where no letter would be left before .EXE.
  while (79 - length > 13) {
    relative += "AAAAAAAA/";
    length += 9;
  }
  const std::size_t nameLength = 79 - length - 1;  // after its separator
  ASSERT_GE(nameLength, 5u);
  const std::string name = std::string(nameLength - 4, 'B') + ".EXE";
  const DosName longest = DosNameOf(names, dir / (relative + name));
  EXPECT_TRUE(longest.ok()) << longest.problem;
  EXPECT_EQ(longest.name.size(), 79u) << longest.name;
  const DosName tooLong = DosNameOf(names, dir / (relative + "B" + name));
  EXPECT_FALSE(tooLong.ok());
  EXPECT_NE(tooLong.problem.find("longer than the 79 characters"), std::string::npos)
      << tooLong.problem;
}

// The limit counts the blank that DOSBox puts before the text, so 125 characters pass as 126 and
// 126 are refused. Redirection signs count only outside quotes, and a tab passes where a carriage
// return or line feed does not.
TEST(DosProgram, ArgumentTextThatDosBoxCannotPass) {
  struct Case {
    std::string arguments;
    std::string says;  // "" when the text passes
  } cases[] = {
      {"", ""},
      {"C:\\SRC\\PROG.BAS/O /E;", ""},
      {"@linktemp", ""},
      {"\"quoted > and | and <\" x", ""},
      {"100%\ttab", ""},
      {std::string(125, 'x'), ""},
      {std::string(126, 'x'), "longer than the 126 characters"},
      {"PROG.BAS>NUL", "redirection"},
      {"A|B", "redirection"},
      {"<IN", "redirection"},
      {"\"open", "quote open"},
      {"A\rB", "control character"},
      {"A\nB", "control character"},
  };
  for (const Case& c : cases) {
    std::string problem = TailProblem(c.arguments);
    // Text that should pass is compared whole, because find("") succeeds in any message and would
    // hide a refusal.
    if (c.says.empty()) EXPECT_EQ(problem, "") << c.arguments;
    else EXPECT_NE(problem.find(c.says), std::string::npos) << c.arguments << ": " << problem;
  }
}

// Which words of a command's text are paths: those with a drive letter or
// a backslash.
TEST(DosProgram, WordsThatLookLikePaths) {
  // A lone drive such as C: is enough, but the character before the colon has to be a letter,
  // which rules out 1:X and ::.
  for (const char* path : {"A:X.BAS", "z:X", "C:", "X\\Y", "\\"})
    EXPECT_TRUE(LooksLikeDosPath(path)) << path;
  for (const char* text : {"/O", "1:X", "::", "PROG.BAS", "C", "@linktemp"})
    EXPECT_FALSE(LooksLikeDosPath(text)) << text;
}

TEST(DosProgram, PathWordsDosCannotReach) {
  ShortDir dir;
  dir.mkdir("Sub");
  dir.mkdir("SUB");
  dir.write("src/PROG.BAS", "");
  // This second clash lies one level down, so SRC\LIB\X.LIB is refused only if the directories
  // after the first are checked too.
  dir.mkdir("src/Lib");
  dir.mkdir("src/LIB");
  DirectoryNames names(files);
  struct Case {
    std::string word;
    std::string says;  // "" when DOS reaches it as written
  } cases[] = {
      {"src\\prog.bas", ""},
      {"C:\\SRC\\PROG.BAS", ""},
      {"C:\\LONGDIRECTORY\\PROG.BAS",
       "DOS cannot name \"LONGDIRECTORY\" in C:\\LONGDIRECTORY\\PROG.BAS"},
      {"src\\programme.bas", "DOS cannot name \"programme.bas\""},
      {"SUB\\X.BAS", "are one name to DOS"},
      {"Z:\\COMMAND.COM", "drive Z:"},
      {"y:\\PROG.BAS", "drive Y: in y:\\PROG.BAS holds kaven's own files"},
      {"SRC\\LIB\\X.LIB", "are one name to DOS"},
      {"Z:", "drive Z:"},
      {dir.dos() + "\\SUB\\X.BAS", "are one name to DOS"},  // from the root
      {"src\\*.BAS", ""},  // DOS itself makes what it can of a wildcard
      {"src\\PROG?.*", ""},
      {"src\\..\\src\\prog.bas", ""},
  };
  for (const Case& c : cases) {
    // Words without a root start from the directory passed here, not from the process's own, so
    // the test runs without a ChangeDir.
    std::string problem = DosPathProblem(names, c.word, dir.path().string());
    if (c.says.empty()) EXPECT_EQ(problem, "") << c.word;
    else EXPECT_NE(problem.find(c.says), std::string::npos) << c.word << ": " << problem;
  }
}

}  // namespace
}  // namespace kaven::programs
