// F3: the picker of data files and what reading one does.
#include "project/read_dialog.h"

#include <gtest/gtest.h>

#include "app/main_screen.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "support/test_app.h"

namespace kaven {
namespace {

using test::RowText;

// The 585 bytes are 13 fields of 45, and the source file's field is the twelfth, at 11 * 45 = 495.
// The source replaces as many bytes as it has, so the size stays 585 as long as it fits in the 90
// bytes left.
std::string DataFile(std::string_view source, char fill = ' ') {
  std::string bytes(585, fill);
  bytes.replace(495, source.size(), source);
  return bytes;
}

// t has to be declared first, since app and con refer into it. Row 4 is kept once the main screen
// is drawn, so a test can tell whether the dialog has put it back.
struct ReadDialogTest : ::testing::Test {
  test::TestApp t;
  App& app = t.app;
  Console& con = t.con();
  std::vector<std::string> screens;  // row 7 of the screen at each wait
  std::string mainRow4;
  void SetUp() override {
    SetTextMode(con, 80, 25);
    DrawMainScreen(app);
    mainRow4 = RowText(con, 4);
    t.keys.onWait = [this] { screens.push_back(RowText(con, 7)); };
  }
};

TEST_F(ReadDialogTest, NoDataFilesFound) {
  std::string message;
  // This takes the place of the fixture's hook. The message has to be read during the wait, while
  // its box is still on the screen.
  t.keys.onWait = [&] { message = RowText(con, 12); };
  t.keys.type({'x'});
  ReadDataFileDialog(app);
  EXPECT_NE(message.find("No data files found"), std::string::npos);
}

TEST_F(ReadDialogTest, ListsTheSortedNamesAndReadsThePickedOne) {
  t.dir.write("ZED.LNK", DataFile("zed.bas"));
  t.dir.write("ALPHA.LNK", DataFile("alpha.bas"));
  t.dir.write("notes.txt", "not a data file");
  // Neither q nor F1 closes the list or moves the bar; Down then goes from ALPHA to ZED.
  t.keys.type({'q', key::kF1, key::kDown, key::kEnter});
  ReadDataFileDialog(app);
  ASSERT_FALSE(screens.empty());
  EXPECT_EQ(screens[0].substr(13, 12), "ALPHA.LNK   ");
  EXPECT_EQ(RowText(con, 20, 32, 7), "zed.bas");
  EXPECT_EQ(app.project[SourceFile].str().substr(0, 7), "zed.bas");
  EXPECT_EQ(RowText(con, 4), mainRow4) << "the window is closed";
}

// The second name stands on row 8 from column 14; a click moves the bar
// there, a second one reads it.
TEST_F(ReadDialogTest, AClickOnTheNameUnderTheBarReadsIt) {
  t.dir.write("ZED.LNK", DataFile("zed.bas"));
  t.dir.write("ALPHA.LNK", DataFile("alpha.bas"));
  t.keys.click(8, 20);
  t.keys.click(8, 25);
  ReadDataFileDialog(app);
  EXPECT_EQ(app.project[SourceFile].str().substr(0, 7), "zed.bas");
  // The two clicks were enough: the dialog did not ask for more input.
  EXPECT_FALSE(t.keys.exhausted);
}

TEST_F(ReadDialogTest, EscReadsNothingAndPutsTheScreenBack) {
  t.dir.write("ONE.LNK", DataFile("one.bas"));
  const auto before = con.page.cells;
  t.keys.type({key::kEsc});
  ReadDataFileDialog(app);
  EXPECT_EQ(con.page.cells, before);
  EXPECT_TRUE(app.project[SourceFile].str().starts_with("   "));
}

TEST_F(ReadDialogTest, AShortFileReportsInputPastEndAndChangesNothing) {
  // 500 bytes end inside the source file's field, which starts at 495, yet nothing of them may
  // reach the settings.
  t.dir.write("SHORT.LNK", std::string(500, 'x'));
  app.project[SourceFile].assign("kept");
  std::string message;
  t.keys.onWait = [&] { message = RowText(con, 12); };
  // Enter picks the only name and the blank answers the message. The hook overwrites message at
  // each wait, so the last one, with the error showing, is what stays.
  t.keys.type({key::kEnter, ' '});
  ReadDataFileDialog(app);
  EXPECT_NE(message.find("Input past end"), std::string::npos) << message;
  EXPECT_EQ(app.project[SourceFile].str().substr(0, 5), "kept ");
}

TEST_F(ReadDialogTest, AnOlderLayoutKeepsTheAdditionalStubs) {
  // The older layout is one field shorter, 12 * 45 = 540, and has the source file at 450 instead
  // of 495. It has no place for the additional stubs, so their setting must survive the reading.
  std::string old(540, ' ');
  old.replace(450, 8, "OLD.BAS ");
  t.dir.write("OLD.LNK", old);
  app.project[ExtraStubFiles].assign("KEEP.OBJ");
  t.keys.type({key::kEnter});
  ReadDataFileDialog(app);
  EXPECT_EQ(app.project[SourceFile].str().substr(0, 7), "OLD.BAS");
  EXPECT_EQ(app.project[ExtraStubFiles].str().substr(0, 8), "KEEP.OBJ");
}

}  // namespace
}  // namespace kaven
