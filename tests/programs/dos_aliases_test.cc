// Aliases for directories DOS cannot name, and command tails handed over
// through them.
#include "programs/dos_aliases.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host/files/posix_file_system.h"
#include "host/files/posix_host_files.h"
#include "support/short_dir.h"
#include "support/temp_dir.h"

namespace kaven::programs {
namespace {

namespace fs = std::filesystem;

std::string Dos(const fs::path& path) {
  std::string text = "C:" + path.string();
  for (char& c : text)
    if (c == '/') c = '\\';
  return text;
}

TEST(DosAlias, TailPathsDosCannotReachGoThroughAliases) {
  test::TempDir dir;  // /tmp/kaven-...: no DOS name
  fs::create_directories(dir.path() / "work");
  dir.write("my game/x", "");
  dir.write("source_files/A.BAS", "");
  dir.write("source files/A.BAS", "");
  const std::string game = (dir.path() / "my game").string();
  test::ChangeDir here(game);  // relative paths are from the current directory
  host::PosixHostFiles files;
  host::PosixFileSystem dos;
  DirectoryNames names(files);
  DosAliases aliases(files, dos, names, (dir.path() / "work").string(), "C:\\W");
  ASSERT_EQ(aliases.directory(game).name, "C:\\W\\D1") << "the current directory first";
  struct Case {
    std::string tail;
    std::string handed;  // "" when refused
  } cases[] = {
      {Dos(dir.path() / "source_files/A.BAS") + "/O;", "C:\\W\\D2\\A.BAS/O;"},
      {"..\\source_files\\a.bas;", "C:\\W\\D2\\A.BAS;"},
      {"D:PROG.BAS", "C:\\W\\D1\\PROG.BAS"},
      {"C:\\SHORT\\PROG.BAS /X", "C:\\SHORT\\PROG.BAS /X"},
      {"PROG.BAS,LIB\\X.LIB", "PROG.BAS,LIB\\X.LIB"},
      {Dos(dir.path() / "source_files/toolongname.bas"), ""},
      {Dos(dir.path() / "source files/A.BAS"), ""},
  };
  for (const Case& c : cases) {
    DosName handed = aliases.tail(WordsOfText(c.tail), {game, true});
    EXPECT_EQ(handed.ok() ? handed.name : "", c.handed) << c.tail << ": " << handed.problem;
  }
  // A name DOS cannot hold in a directory it reaches through an alias: the
  // refusal names the file, not the directory that had its alias.
  const DosName longName =
      aliases.tail(WordsOfText(Dos(dir.path() / "source_files/toolongname.bas")), {game, true});
  EXPECT_NE(longName.problem.find("\"toolongname.bas\""), std::string::npos) << longName.problem;
  EXPECT_EQ(aliases.count(), 2u) << "one alias for each directory";
  // Text that only looks like a path with a blank stays two pieces; a path
  // word with a blank is one path.
  const std::vector<Word> blankPath = {{Dos(dir.path() / "source files/A.BAS"), true}, {"/O;"}};
  EXPECT_EQ(aliases.tail(blankPath, {game, true}).name, "C:\\W\\D3\\A.BAS/O;");
  EXPECT_TRUE(fs::is_symlink(dir.path() / "work/D3"));
  fs::remove_all(dir.path() / "work");
  EXPECT_TRUE(fs::exists(dir.path() / "source_files/A.BAS")) << "an alias goes, not its directory";
}

// Where a tail's word leads as DOS reads it, from a current directory DOS
// reaches through an alias: drives, cases, device names and wildcards.
TEST(DosAlias, WordsAsDosReadsThem) {
  test::ShortDir dir;
  dir.write("my game/x", "");
  dir.write("work/x", "");
  dir.write("SRC/A.BAS", "");
  dir.write("source_files/A.BAS", "");
  const std::string game = dir / "my game";
  test::ChangeDir here(game);
  host::PosixHostFiles files;
  host::PosixFileSystem dos;
  DirectoryNames names(files);
  DosAliases aliases(files, dos, names, dir / "work", "Y:");
  ASSERT_EQ(aliases.directory(game).name, "Y:\\D1");
  const std::string source = dir.dos() + "\\SOURCE_FILES";
  struct Case {
    std::string word;
    std::string handed;  // "" when refused
  } cases[] = {
      {"d:prog.bas", "Y:\\D1\\PROG.BAS"},  // another drive's own directory: here
      {"D:", "Y:\\D1"},
      {"C:PROG.BAS", "C:PROG.BAS"},  // C:'s current directory is the alias already
      {"c:prog.bas", "c:prog.bas"},
      {"prog.bas", "prog.bas"},
      {"..\\SRC\\A.BAS", "C:" + (dir.dos().substr(2)) + "\\SRC\\A.BAS"},
      {source + "\\a.bas", "Y:\\D2\\A.BAS"},
      {source + "\\*.BAS", "Y:\\D2\\*.BAS"},
      {source + "\\NUL", ""},
      {source + "\\con.bas", ""},
      {"..", dir.dos()},
      {dir.dos() + "\\SRC\\..\\SRC\\A.BAS", dir.dos() + "\\SRC\\..\\SRC\\A.BAS"},
      {"Z:\\X.BAS", ""},
      {"z:\\X.BAS", ""},
      {"Z:", ""},
      {"D:" + dir.dos().substr(2) + "\\SRC\\A.BAS", "D:" + dir.dos().substr(2) + "\\SRC\\A.BAS"},
  };
  for (const Case& c : cases) {
    const std::vector<Word> words = {{c.word, true}};
    const DosName handed = aliases.tail(words, {game, true});
    EXPECT_EQ(handed.ok() ? handed.name : "", c.handed) << c.word << ": " << handed.problem;
  }
}

// Where no alias can be made (the private directory gone), a word that
// needs one is refused, saying so; one DOS names as it is still passes.
TEST(DosAlias, NoAliasCanBeMade) {
  test::ShortDir dir;
  dir.write("source_files/A.BAS", "");
  dir.write("SRC/A.BAS", "");
  test::ChangeDir here(dir.path());
  host::PosixHostFiles files;
  host::PosixFileSystem dos;
  DirectoryNames names(files);
  DosAliases aliases(files, dos, names, dir / "gone", "Y:");
  const std::vector<Word> words = {{dir.dos() + "\\SOURCE_FILES\\A.BAS", true}};
  const DosName handed = aliases.tail(words, {dir.path().string(), false});
  EXPECT_FALSE(handed.ok()) << handed.name;
  EXPECT_TRUE(handed.problem.starts_with("no alias for ")) << handed.problem;
  EXPECT_FALSE(aliases.file(dir / "source_files/A.BAS").ok());
  const std::vector<Word> plain = {{dir.dos() + "\\SRC\\A.BAS", true}};
  EXPECT_EQ(aliases.tail(plain, {dir.path().string(), false}).name, dir.dos() + "\\SRC\\A.BAS");
}

// A program is named in capitals, through its directory's alias where it
// needs one; one named like a device is refused.
TEST(DosAlias, ProgramsInAliasedDirectories) {
  test::ShortDir dir;
  dir.write("work/x", "");
  dir.write("dos tools/bc.exe", "");
  dir.write("dos tools/NUL", "");
  host::PosixHostFiles files;
  host::PosixFileSystem dos;
  DirectoryNames names(files);
  DosAliases aliases(files, dos, names, dir / "work", "Y:");
  EXPECT_EQ(aliases.file(dir / "dos tools/bc.exe").name, "Y:\\D1\\BC.EXE");
  const DosName device = aliases.file(dir / "dos tools/NUL");
  EXPECT_FALSE(device.ok());
  EXPECT_NE(device.problem.find("\"NUL\""), std::string::npos) << device.problem;
}

// A directory DOS names in as many characters as a directory may have is
// named so; one a character longer gets an alias.
TEST(DosAlias, ADirectoryAtTheGreatestDosLengthNeedsNoAlias) {
  test::ShortDir dir;
  dir.write("work/x", "");
  const std::string longest = dir.deepest(kDosDirectoryMax);
  std::filesystem::create_directories(longest + "/C");
  host::PosixHostFiles files;
  host::PosixFileSystem dos;
  DirectoryNames names(files);
  DosAliases aliases(files, dos, names, dir / "work", "Y:");
  const DosName at = aliases.directory(longest);
  EXPECT_EQ(at.name.size(), kDosDirectoryMax) << at.name;
  EXPECT_TRUE(at.name.starts_with("C:\\")) << at.name;
  EXPECT_EQ(aliases.directory(longest + "/C").name, "Y:\\D1");
}

// How a tail's drive letters and lower-case names come out of the aliases:
// a path that DOS reaches as written keeps its drive as written, whatever
// its case, and a name in an aliased directory reaches DOS in capitals.
TEST(DosAliasDrives, TheCurrentDriveInEitherCaseIsHandedAsWritten) {
  test::TempDir dir;
  fs::create_directories(dir.path() / "work");
  test::ChangeDir here("/");  // a current directory DOS names as it is
  host::PosixHostFiles files;
  host::PosixFileSystem dos;
  DirectoryNames names(files);
  DosAliases aliases(files, dos, names, (dir.path() / "work").string(), "C:\\W");
  struct Case {
    std::string tail;
    std::string handed;
  } cases[] = {
      {"C:PROG.BAS;", "C:PROG.BAS;"},
      {"c:PROG.BAS;", "c:PROG.BAS;"},
      // Another drive's current directory is its root inside DOSBox: the
      // path goes by the current directory's own name instead.
      {"D:PROG.BAS;", "C:\\PROG.BAS;"},
      {"d:PROG.BAS;", "C:\\PROG.BAS;"},
  };
  for (const Case& c : cases) {
    DosName handed = aliases.tail(WordsOfText(c.tail), {"/", false});
    EXPECT_EQ(handed.ok() ? handed.name : handed.problem, c.handed) << c.tail;
  }
  EXPECT_EQ(aliases.count(), 0u) << "no alias for a directory DOS names";
}

TEST(DosAliasDrives, ANameInAnAliasedDirectoryIsInCapitals) {
  test::TempDir dir;  // /tmp/kaven-...: no DOS name
  fs::create_directories(dir.path() / "work");
  dir.write("src/util.bas", "");
  test::ChangeDir here(dir.path());
  host::PosixHostFiles files;
  host::PosixFileSystem dos;
  DirectoryNames names(files);
  DosAliases aliases(files, dos, names, (dir.path() / "work").string(), "C:\\W");
  ASSERT_EQ(aliases.directory(dir.path().string()).name, "C:\\W\\D1");
  std::string source = "C:" + (dir.path() / "src/util.bas").string();
  for (char& c : source)
    if (c == '/') c = '\\';
  const DosName handed = aliases.tail(WordsOfText(source + "/O;"), {dir.path().string(), true});
  EXPECT_EQ(handed.ok() ? handed.name : handed.problem, "C:\\W\\D2\\UTIL.BAS/O;");
}

}  // namespace
}  // namespace kaven::programs
