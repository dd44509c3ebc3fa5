// The names a build makes: object names, directory prefixes, the main
// source and the module list file.
#include <gtest/gtest.h>

#include <string>

#include "builder/build_paths.h"
#include "builder/build_project.h"
#include "builder/build_state.h"
#include "builder/module_list.h"
#include "dos/dos_path.h"

namespace kaven {
namespace {

TEST(BaseName, TakesTheNameAfterTheLastSeparatorUpToItsLastUpperCaseBas) {
  const std::pair<std::string, std::string> cases[] = {
      {"C:\\SRC\\PROG.BAS", "PROG"},
      {"PROG.BAS", "PROG"},
      {"C:\\SRC\\prog.bas", "prog.bas"},  // only ".BAS" counts
      {"C:\\A.BAS\\PROG", "PROG"},        // a ".BAS" before the last separator does not
      {"C:/src/UTIL.BAS", "UTIL"},        // both separators
      {"SRC\\LIB/UTIL.BAS", "UTIL"},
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

TEST(HasDirectoryPart, IsABackslashASlashOrADrive) {
  for (const char* name : {"LIB\\UTIL.BAS", "LIB/UTIL.BAS", "C:PROG.BAS", "\\X"})
    EXPECT_TRUE(HasDirectoryPart(name)) << name;
  for (const char* name : {"UTIL.BAS", "", " ", "A+"}) EXPECT_FALSE(HasDirectoryPart(name)) << name;
}

TEST(MainSourceName, IsUpperCaseWithBasAndTheListFileBesideIt) {
  struct Case {
    std::string prefix, sourceFile, main, list;
  };
  const Case cases[] = {
      {"c:\\src\\", "prog", "C:\\SRC\\PROG.BAS", "C:\\SRC\\PROG.MAK"},
      {"c:\\src\\", "PROG.BAS", "C:\\SRC\\PROG.BAS", "C:\\SRC\\PROG.MAK"},
      {"c:\\src\\", "  prog.bas  ", "C:\\SRC\\PROG.BAS", "C:\\SRC\\PROG.MAK"},
      {"", "PROG.B", "PROG.B.BAS", "PROG.B.MAK"},  // only ".BAS" is an extension
      {"SRC/", "main", "SRC/MAIN.BAS", "SRC/MAIN.MAK"},
  };
  for (const Case& c : cases) {
    ProjectData project;
    project[SourceFile].assign(c.sourceFile);
    EXPECT_EQ(MainSourceName(project, c.prefix), c.main) << c.sourceFile;
    EXPECT_EQ(ModuleListName(c.main), c.list);
  }
}

}  // namespace
}  // namespace kaven
