// The names a build makes: the main source and the module list file.
#include <gtest/gtest.h>

#include <string>

#include "builder/module_list.h"

namespace kaven {
namespace {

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
      {"", ".bas", ".BAS", ".MAK"},  // the extension alone is the whole name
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
