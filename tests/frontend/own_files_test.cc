// kaven's own files are host files: reached in a directory of any depth,
// such as an installed kaven's under a long home directory.
#include <gtest/gtest.h>

#include <string>

#include "appearance/config_file.h"
#include "console/keyboard.h"
#include "frontend/startup.h"
#include "records/project_data.h"
#include "support/test_app.h"

namespace kaven {
namespace {

using test::RowText;

// Deeper than the 64 characters of a DOS path, wherever the test runs.
constexpr std::string_view kDeep = "home/first.last@corp.example.com/.local/share/kaven/";

std::string DataFile(std::string_view compilerPath, std::string_view sourceFile) {
  ProjectData p;
  p[CompilerPath].assign(compilerPath);
  p[SourceFile].assign(sourceFile);
  return std::string(reinterpret_cast<const char*>(&p), sizeof p);
}

struct DeepOwnDirectory : test::TestApp {
  const std::string own = std::string(kDeep);
  DeepOwnDirectory() {
    system.own = {.directory = dir.dos() + own, .helpDirectory = dir.dos() + "share/"};
    dir.write(own + "linker.lnk", DataFile("C:\\TOOLS", "DEMO"));
    dir.write(own + "PROJ.LNK", DataFile("C:\\PROJ", "PROJ"));
    dir.write(own + "kaven.hlp", "A\x1F");
  }
};

// Start-up reads the default data file, the configuration and the help file
// there; F2 writes DEMO.LNK there and F3 lists and reads it back.
TEST(OwnFilesTest, AreReachedInADirectoryDeeperThanADosPath) {
  DeepOwnDirectory t;
  ASSERT_GT((t.dir.dos() + t.own + "linker.lnk").size(), 64u);
  ConfigRecord config;
  config.colors.HeaderColor = 0x1E;
  config.EditorPath.assign("nano");
  t.app.ProgramDirectory = t.dir.dos() + t.own;
  WriteConfig(t.app, config);
  ASSERT_TRUE(t.dir.exists(t.own + "kaven.cfg"));

  std::vector<std::string> messages;
  std::string compilerPath;
  t.keys.onWait = [&] {
    if (messages.empty()) compilerPath = RowText(t.con(), 7, 32, 8);
    messages.push_back(RowText(t.con(), 12));
  };
  t.keys.type({key::kF2, key::kF3, key::kEnter, key::kEsc});
  EXPECT_EQ(RunKaven(t.app, ""), 0);
  EXPECT_EQ(compilerPath, "C:\\TOOLS");
  EXPECT_EQ(t.app.config.EditorPath.str().substr(0, 4), "nano");
  EXPECT_TRUE(t.app.HelpLoaded);
  EXPECT_EQ(t.app.HelpPages[1], 0x1F41);
  EXPECT_EQ(t.dir.read(t.own + "DEMO.LNK"), DataFile("C:\\TOOLS", "DEMO"));
  for (const std::string& row : messages) {
    EXPECT_EQ(row.find("Bad filename"), std::string::npos) << row;
    EXPECT_EQ(row.find("No data files"), std::string::npos) << row;
  }
}

// A build from the command line reads its data file there: it goes on to
// the checks (and fails there, with no compiler at C:\PROJ).
TEST(OwnFilesTest, TheCommandLineReadsItsDataFileThere) {
  DeepOwnDirectory t;
  EXPECT_EQ(RunKaven(t.app, "/C PROJ"), 50);
  EXPECT_EQ(t.out.text, "Could not locate BC.EXE\r\n");
}

}  // namespace
}  // namespace kaven
