// How a tail's drive letters and lower-case names come out of the aliases:
// a path that DOS reaches as written keeps its drive as written, whatever
// its case, and a name in an aliased directory reaches DOS in capitals.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host/files/posix_file_system.h"
#include "host/files/posix_host_files.h"
#include "programs/dos_aliases.h"
#include "support/temp_dir.h"

namespace kaven::programs {
namespace {

namespace fs = std::filesystem;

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
  const DosName handed =
      aliases.tail(WordsOfText(source + "/O;"), {dir.path().string(), true});
  EXPECT_EQ(handed.ok() ? handed.name : handed.problem, "C:\\W\\D2\\UTIL.BAS/O;");
}

}  // namespace
}  // namespace kaven::programs
