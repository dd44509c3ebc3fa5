// The module list file: which lines become modules, and which get the
// source prefix.
#include <gtest/gtest.h>

#include <filesystem>

#include "build_fixture.h"
#include "support/table.h"

namespace kaven {
namespace {

using Lines = std::vector<std::string>;

struct ListCase {
  std::string list;
  Lines compiled;
};

struct ModuleListTest : test::BuildFixture {
  ModuleListTest() {
    app.options.compileOnly = true;
    for (const char* name : {"SRC/A.BAS", "SRC/B.BAS", "UTIL.BAS", "LIB/X.BAS", "LIB/Y.BAS",
                             "SRC/LIB/Y.BAS", "SRC/!B.BAS"})
      dir.write(name, "");
  }
  // Every module needs compiling again.
  void RemoveObjects() {
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
      if (entry.path().extension() == ".OBJ") std::filesystem::remove(entry.path());
  }
};

TEST_F(ModuleListTest, TheLinesOfTheListAreTheModules) {
  const ListCase cases[] = {
      {"A.BAS\r\nB.BAS\r\n", {"SRC\\A.BAS;", "SRC\\B.BAS;"}},  // no entry after the last line end
      {"A.BAS\r\nB.BAS", {"SRC\\A.BAS;", "SRC\\B.BAS;"}},
      {"A.BAS\r\nB.BAS\r\n\r\n", {"SRC\\A.BAS;", "SRC\\B.BAS;"}},  // an empty last line is dropped
      {"A.BAS\r\nB.BAS\r\n\x1A", {"SRC\\A.BAS;", "SRC\\B.BAS;"}},  // so is an end-of-file mark
      {"A.BAS\r\n B.BAS", {"SRC\\A.BAS;"}},  // and a line starting with a blank
      {"A.BAS\r\n\tB.BAS\r\n", {"SRC\\A.BAS;"}},
      {"A.BAS\r\n!B.BAS", {"SRC\\A.BAS;", "SRC\\!B.BAS;"}},  // "!" is a name's first character
      {"B.BAS", {"SRC\\B.BAS;"}},
      {"C:UTIL.BAS\r\nLIB\\X.BAS\r\nA.BAS\r\n",  // a drive or a directory: as written
       {"C:UTIL.BAS;", "LIB\\X.BAS;", "SRC\\A.BAS;"}},
      {"LIB/Y.BAS\r\n", {"SRC\\LIB/Y.BAS;"}},  // "/" is no directory: the prefix goes on
      {"a.bas\r\n", {"SRC\\a.bas;"}},          // not upper-cased
      // A list written with Linux (LF) or old Mac (CR) line ends.
      {"A.BAS\nB.BAS\n", {"SRC\\A.BAS;", "SRC\\B.BAS;"}},
      {"A.BAS\rB.BAS\r", {"SRC\\A.BAS;", "SRC\\B.BAS;"}},
      {"A.BAS\nB.BAS\n\n", {"SRC\\A.BAS;", "SRC\\B.BAS;"}},
  };
  for (const ListCase& c : cases) {
    dir.write("SRC/PROG.MAK", c.list);
    tools.runs.clear();
    RemoveObjects();
    EXPECT_EQ(BatchBuild(), 0) << c.list << Output();
    EXPECT_EQ(tools.Compiled(), c.compiled) << c.list;
  }
}

TEST_F(ModuleListTest, WithoutAListTheMainSourceIsTheOneModule) {
  Set(SourcePath, "src");
  Set(SourceFile, "  prog  ");
  EXPECT_EQ(BatchBuild(), 0);
  EXPECT_EQ(tools.Compiled(), Lines{"SRC\\PROG.BAS;"});
}

// An error of looking for the list file, or of loading a list of one line,
// leaves one module, and the build goes on without a word; with more
// modules the error refuses the build.
TEST_F(ModuleListTest, AnErrorOfTheListFileStopsOnlyABuildOfSeveralModules) {
  struct Case {
    const char* name;
    const char* list;  // nullptr: none
    test::FsOp failing;
    Lines compiled;
    std::string told;  // what batch mode writes first
  };
  test::ForEachRow<Case>(
      {
          {"no list, looking for one failed",
           nullptr,
           test::FsOp::FindFiles,
           {"SRC\\PROG.BAS;"},
           "Module name: "},
          {"a list of one line", "B.BAS\r\n", test::FsOp::Close, {"SRC\\B.BAS;"}, "Module name: "},
          {"a list of two lines",
           "A.BAS\r\nB.BAS\r\n",
           test::FsOp::Close,
           {},
           "Device I/O error\r\n"},
      },
      [this](const Case& c) {
        std::filesystem::remove(dir.path() / "SRC/PROG.MAK");
        if (c.list) dir.write("SRC/PROG.MAK", c.list);
        RemoveObjects();
        tools.runs.clear();
        h.out.text.clear();
        files.clearFaults();
        files.fail(c.failing, host::DosStatus::DeviceError(host::device_code::kGeneralFailure))
            .onPath("PROG.MAK");
        EXPECT_EQ(BatchBuild(), c.compiled.empty() ? 50 : 0);
        EXPECT_EQ(tools.Compiled(), c.compiled);
        EXPECT_TRUE(Output().starts_with(c.told)) << Output();
      });
}

TEST_F(ModuleListTest, ABlankSourcePathTakesTheModulesFromTheCurrentDirectory) {
  Set(SourcePath, "");
  Set(SourceFile, "UTIL");
  dir.write("UTIL.MAK", "UTIL.BAS\r\nLIB\\X.BAS\r\n");
  EXPECT_EQ(BatchBuild(), 0);
  EXPECT_EQ(tools.Compiled(), (Lines{"UTIL.BAS;", "LIB\\X.BAS;"}));
}

}  // namespace
}  // namespace kaven
