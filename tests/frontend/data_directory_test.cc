// --data-dir: the data files in a directory of the user's choosing, the
// configuration and the help file still in kaven's own.
#include <gtest/gtest.h>

#include <string>

#include "console/keyboard.h"
#include "frontend/startup.h"
#include "records/project_data.h"
#include "support/test_app.h"

namespace kaven {
namespace {

using test::RowText;

std::string DataFile(std::string_view compilerPath, std::string_view sourceFile) {
  ProjectData p;
  p[CompilerPath].assign(compilerPath);
  p[SourceFile].assign(sourceFile);
  return std::string(reinterpret_cast<const char*>(&p), sizeof p);
}

// kaven's own directory and ci/ below the current directory each hold a
// default data file, a project and a help file of their own.
struct DataDirectoryTest : ::testing::Test {
  test::TestApp t;
  test::ChangeDir here{t.dir.path()};
  DataDirectoryTest() {
    t.app.options.dataDirectory = "ci";
    t.dir.write("linker.lnk", DataFile("C:\\OWN", "OWN"));
    t.dir.write("OLD.LNK", DataFile("C:\\OWN", "OLD"));
    t.dir.write("kaven.hlp", "A\x1F");
    t.dir.write("ci/Linker.Lnk", DataFile("C:\\CI", "CI"));
    t.dir.write("ci/proj.lnk", DataFile("C:\\PROJ", "PROJ"));
    t.dir.write("ci/kaven.hlp", "B\x1F");
  }
};

TEST_F(DataDirectoryTest, TheDataFilesAreThereAndTheHelpFileIsNot) {
  std::string compilerPath, picker;
  t.keys.onWait = [&] {
    if (compilerPath.empty()) compilerPath = RowText(t.con(), 7, 32, 6);
    if (RowText(t.con(), 4).find("arrow keys") != std::string::npos)
      picker = RowText(t.con(), 7, 14, 40);
  };
  t.keys.type({key::kF2, key::kF3, key::kEsc, key::kEsc});
  EXPECT_EQ(RunKaven(t.app, ""), 0);
  EXPECT_EQ(compilerPath, "C:\\CI ");
  EXPECT_EQ(t.dir.read("ci/CI.LNK"), DataFile("C:\\CI", "CI"));  // F2
  EXPECT_FALSE(t.dir.exists("CI.LNK"));
  EXPECT_EQ(picker.substr(0, 12), "CI.LNK      ");  // F3 lists ci/ alone
  EXPECT_EQ(picker.find("OLD.LNK"), std::string::npos) << picker;
  EXPECT_EQ(t.app.HelpPages[1], 0x1F41);
}

TEST_F(DataDirectoryTest, TheCommandLineReadsItsDataFileThere) {
  EXPECT_EQ(RunKaven(t.app, "/C PROJ"), 50);
  EXPECT_EQ(t.out.text, "Could not locate BC.EXE\r\n");
}

TEST_F(DataDirectoryTest, ADirectoryThatIsNotThereEndsKavenWith50) {
  for (const char* missing : {"nothing-here", "ci/proj.lnk"}) {
    test::TestApp run;
    run.app.options.dataDirectory = missing;
    run.keys.type({key::kEsc});
    EXPECT_EQ(RunKaven(run.app, "/C PROJ"), 50);
    EXPECT_EQ(run.out.errors,
              "kaven: --data-dir " + std::string(missing) + ": no such directory\n");
    EXPECT_EQ(run.out.text, "");
    EXPECT_FALSE(run.display.fullScreen);
    EXPECT_EQ(run.keys.waits, 0);
  }
}

}  // namespace
}  // namespace kaven
