// The DOS path text rules: the directory part of a name, directory
// prefixes and object names.
#include "dos/dos_path.h"

#include <gtest/gtest.h>

#include <string>

namespace kaven {
namespace {

TEST(BaseName, TakesTheNameAfterTheLastSeparatorUpToItsLastUpperCaseBas) {
  const std::pair<std::string, std::string> cases[] = {
      {"C:\\SRC\\PROG.BAS", "PROG"},
      {"PROG.BAS", "PROG"},
      {"C:\\SRC\\prog.bas", "prog.bas"},  // only ".BAS" counts
      {"C:\\A.BAS\\PROG", "PROG"},        // a ".BAS" before the last separator does not
      {"C:/src/UTIL.BAS", "C:/src/UTIL"},  // only a backslash separates
      {"SRC\\LIB/UTIL.BAS", "LIB/UTIL"},
      {"D:\\X/Y\\Z.BAS", "Z"},
      {"C:PROG.BAS", "C:PROG"},      // a drive is no separator
      {"PROG.BAS.BAS", "PROG.BAS"},  // the last ".BAS"
      {"PROG.B", "PROG.B"},
      {"SRC\\", ""},
      {"", ""},
  };
  for (const auto& [path, base] : cases) EXPECT_EQ(BaseName(path), base) << path;
}

TEST(DirectoryPrefix, IsTheTrimmedSettingEndingInASeparator) {
  const std::pair<std::string, std::string> cases[] = {
      {std::string(45, ' '), ""},  // blank: the current directory
      {"", ""},
      {std::string("  \0 ", 4), ""},
      {"C:", "C:\\"},            // the root of drive C
      {"c:\\src", "c:\\src\\"},  // the case stays
      {"C:\\TOOLS\\", "C:\\TOOLS\\"},
      {"d:/lib/", "d:/lib/"},  // a "/" is a final separator too
      {"  SRC   ", "SRC\\"},
      {std::string("SRC\0\0", 5), "SRC\\"},
  };
  for (const auto& [setting, prefix] : cases)
    EXPECT_EQ(DirectoryPrefix(setting), prefix) << setting;
}

// A "/" is a switch character on DOS, no directory.
TEST(HasDirectoryPart, IsABackslashOrADrive) {
  for (const char* name : {"LIB\\UTIL.BAS", "C:PROG.BAS", "\\X", "A/B\\C"})
    EXPECT_TRUE(HasDirectoryPart(name)) << name;
  for (const char* name : {"UTIL.BAS", "LIB/UTIL.BAS", "/X.OBJ", "", " ", "A+"})
    EXPECT_FALSE(HasDirectoryPart(name)) << name;
}

// Where a path is taken apart to be found, both separators count.
TEST(DirectoryPart, EndsAtTheLastSeparatorOfEitherKindOrTheDrive) {
  const std::pair<std::string, std::string> cases[] = {
      {"LIB/UTIL.BAS", "LIB/"}, {"C:\\A/B\\C.BAS", "C:\\A/B\\"}, {"C:X", "C:"}, {"X", ""}};
  for (const auto& [path, part] : cases) EXPECT_EQ(DirectoryPart(path), part) << path;
}

}  // namespace
}  // namespace kaven
