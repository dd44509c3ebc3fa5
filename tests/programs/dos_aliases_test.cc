// Aliases for directories DOS cannot name, and command tails handed over
// through them.
#include "programs/dos_aliases.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host/files/posix_file_system.h"
#include "host/files/posix_host_files.h"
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

}  // namespace
}  // namespace kaven::programs
