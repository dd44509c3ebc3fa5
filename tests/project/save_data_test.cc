// F2: the data file's name, what is written, and the messages.
#include "project/save_data.h"

#include <gtest/gtest.h>

#include "app/main_screen.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "support/table.h"
#include "support/test_app.h"

namespace kaven {
namespace {

using test::RowText;

// The name drops drive, directories and leading blanks, is cut at its first dot and put in
// capitals: "my.prog.bas" gives MY.LNK. LINKER stands in only when the source is blank; ".hidden"
// has nothing before its dot and gives ".LNK".
TEST(DataFileNameTest, FollowsTheSourceFileName) {
  struct Case {
    const char* source;
    const char* name;
  };
  const Case cases[] = {
      {"", "LINKER.LNK"},
      {"prog.bas", "PROG.LNK"},
      {"my.prog.bas", "MY.LNK"},
      {"Prog", "PROG.LNK"},
      {".hidden", ".LNK"},
      {"   lead", "LEAD.LNK"},
      {"C:\\SRC\\MAIN.BAS", "MAIN.LNK"},
      {"..\\..\\X", "X.LNK"},
      {"../up/Y.BAS", "Y.LNK"},
      {"D:Z", "Z.LNK"},
  };
  test::ForEachRow(cases, [&](const Case& c) {
    ProjectData p;
    p[SourceFile].assign(c.source);
    EXPECT_EQ(DataFileName(p), c.name);
  });
  ProjectData nul;
  // The explicit length keeps the NULs in the string; they are dropped from the name on both
  // sides.
  nul[SourceFile].assign(std::string("\0ab\0", 4));
  EXPECT_EQ(DataFileName(nul), "AB.LNK");
}

struct SaveDataTest : ::testing::Test {
  test::TestApp t;
  App& app = t.app;
  Console& con = t.con();
  void SetUp() override {
    SetTextMode(con, 80, 25);
    DrawMainScreen(app);
  }
};

TEST_F(SaveDataTest, AllSettingsBlankShowsNoDataToWriteAndWritesNothing) {
  // The one key answers the message; next at 1 below shows that it was taken.
  t.keys.type({'x'});
  SaveDataFile(app);
  EXPECT_FALSE(t.dir.exists("LINKER.LNK"));
  EXPECT_EQ(t.speaker.tunes, std::vector<int>{9});
  EXPECT_EQ(t.keys.next, 1u);
}

TEST_F(SaveDataTest, WritesThe585BytesOfTheSettingsAsHeld) {
  app.project[CompilerPath].assign("c:\\tools");
  app.project[SourceFile].assign("demo.bas");
  const auto before = con.page.cells;
  SaveDataFile(app);
  const std::string bytes = t.dir.read("DEMO.LNK");
  // The settings are 13 fields of 45 bytes in the order they are held, the compiler path at 0 and
  // the source file at 11 * 45 = 495.
  ASSERT_EQ(bytes.size(), 585u);
  EXPECT_EQ(bytes.substr(0, 45), app.project[CompilerPath].str());
  EXPECT_EQ(bytes.substr(495, 45), app.project[SourceFile].str());
  EXPECT_EQ(con.page.cells, before) << "the window is closed again";
  // A second save replaces the file: appending to it would double its size.
  SaveDataFile(app);
  EXPECT_EQ(t.dir.read("DEMO.LNK"), bytes);
}

// A name wider than the window is cut to its inside, so that closing the
// window leaves nothing of it on the main screen.
TEST_F(SaveDataTest, ALongNameStaysInsideTheWindow) {
  app.project[SourceFile].assign("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  SaveDataFile(app);
  EXPECT_TRUE(t.dir.exists("ABCDEFGHIJKLMNOPQRSTUVWXYZ.LNK"));
  // The name with its extension has 30 characters. Row 12 is blank on the main screen, so any
  // letter left over there came from the window.
  EXPECT_EQ(RowText(con, 12), std::string(80, ' '));
}

// A wildcard names no one file: no data file is made, whatever matches.
TEST_F(SaveDataTest, ASourceFileNameWithAWildcardIsABadFilename) {
  for (const char* source : {"PROG*", "A?C.BAS", "*"}) {
    app.project[SourceFile].assign(source);
    std::string messageRow;
    // The message is gone once SaveDataFile returns, so its row is caught while it waits for the
    // key typed below.
    t.keys.onWait = [&] { messageRow = RowText(con, 12); };
    t.keys.type({'k'});
    SaveDataFile(app);
    EXPECT_NE(messageRow.find("Bad filename"), std::string::npos) << source << messageRow;
    // Checked in each round, so a file made for one pattern cannot hide behind the next.
    EXPECT_TRUE(std::filesystem::is_empty(t.dir.path())) << source;
  }
}

TEST_F(SaveDataTest, AFailureIsShownOnlyAfterTheWindowHasClosed) {
  app.project[SourceFile].assign("ABCDEFGHIJKLMN");
  t.dir.write("ABCDEFGHIJKLMN.LNK", "old");
  // Without further options this replaces the whole mode, which leaves no write bit for the owner
  // or the group.
  std::filesystem::permissions(
      t.dir.path() / "ABCDEFGHIJKLMN.LNK",
      std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  // The window with the name covers row 8, so the row as the main screen draws it is kept to
  // compare with what stands there when the message waits.
  const std::string mainRow8 = RowText(con, 8);
  std::string messageRow, row8;
  t.keys.onWait = [&] {
    messageRow = RowText(con, 12);
    row8 = RowText(con, 8);
  };
  t.keys.type({'k'});
  SaveDataFile(app);
  EXPECT_EQ(t.dir.read("ABCDEFGHIJKLMN.LNK"), "old") << "the old file is intact";
  EXPECT_NE(messageRow.find("Read-only conflict"), std::string::npos) << messageRow;
  EXPECT_EQ(row8, mainRow8) << "the Writing window was closed before the message";
}

}  // namespace
}  // namespace kaven
