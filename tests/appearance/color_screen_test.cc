// F4: the colour screen's menu, its grid and its three ways out.
#include "appearance/color_screen.h"

#include <gtest/gtest.h>

#include "console/keyboard.h"
#include "console/screen.h"
#include "support/test_app.h"

namespace kaven {
namespace {

using test::AttrAt;
using test::RowText;

struct ColorScreenTest : ::testing::Test {
  test::TestApp t;
  App& app = t.app;
  Console& con = t.con();
  void SetUp() override { SetTextMode(con, 80, 25); }

  // From the first item down to the item of the given row.
  void DownTo(int row) {
    const int rows[] = {4, 5, 6, 7, 8, 10, 11, 12, 13, 15, 16, 17};
    for (int r : rows) {
      if (r == row) return;
      t.keys.type({key::kDown});
    }
  }
  // Enter on the header item, Right twice in the grid, Enter.
  void ChangeHeader() { t.keys.type({key::kEnter, key::kRight, key::kRight, key::kEnter}); }
};

TEST_F(ColorScreenTest, ExitWithNewColorsMakesTheChoiceLiveWithoutWritingTheFile) {
  std::vector<int> headerPreview;
  t.keys.onWait = [&] { headerPreview.push_back(AttrAt(con, 3, 31)); };
  ChangeHeader();
  DownTo(16);
  t.keys.type({key::kEnter});
  ColorScreen(app);
  EXPECT_EQ(app.config.colors.HeaderColor, 0x3E);
  EXPECT_FALSE(t.dir.exists("kaven.cfg"));
  EXPECT_EQ(headerPreview.front(), 0x1E);
  EXPECT_EQ(headerPreview.back(), 0x3E) << "the preview shows the working copy";
  EXPECT_FALSE(t.keys.exhausted);
}

TEST_F(ColorScreenTest, ExitWithOldColorsAndEscDropTheChanges) {
  for (bool viaEsc : {false, true}) {
    test::TestApp fresh;
    SetTextMode(fresh.con(), 80, 25);
    fresh.keys.type({key::kEnter, key::kRight, key::kRight, key::kEnter});
    if (viaEsc) fresh.keys.type({key::kEsc});
    else fresh.keys.type({key::kUp, key::kEnter});  // Up from the first wraps to the last
    ColorScreen(fresh.app);
    EXPECT_EQ(fresh.app.config.colors.HeaderColor, 0x1E) << viaEsc;
    EXPECT_FALSE(fresh.keys.exhausted);
  }
}

TEST_F(ColorScreenTest, TheBarStepsOverTheDividersAndWraps) {
  std::vector<int> barRows;
  t.keys.onWait = [&] {
    for (int row = 4; row <= 17; ++row)
      if (AttrAt(con, row, 3) == 0x70) barRows.push_back(row);
  };
  for (int i = 0; i < 12; ++i) t.keys.type({key::kDown});
  t.keys.type({key::kUp, key::kEsc});
  ColorScreen(app);
  const std::vector<int> expected = {4, 5, 6, 7, 8, 10, 11, 12, 13, 15, 16, 17, 4, 17};
  EXPECT_EQ(barRows, expected);
}

TEST_F(ColorScreenTest, EscInTheGridKeepsTheColourAndBlinkIsDropped) {
  app.config.colors.HeaderColor = 0x9E;
  t.keys.type({key::kEnter, key::kRight, key::kEsc});  // Esc in the grid
  t.keys.type({key::kEnter, key::kEnter});             // choose the start colour
  DownTo(16);
  t.keys.type({key::kEnter});
  ColorScreen(app);
  EXPECT_EQ(app.config.colors.HeaderColor, 0x1E);
}

// The header's grid cell of 3Eh is in grid column 3, row 14: row 3 + 1 +
// 14 and column 36 + 1 + 3 * 4.
TEST_F(ColorScreenTest, ClicksChooseAnItemAndAColour) {
  std::vector<int> headerPreview;
  t.keys.onWait = [&] { headerPreview.push_back(AttrAt(con, 3, 31)); };
  t.keys.click(4, 3);
  t.keys.click(18, 49);
  t.keys.click(16, 24);  // Exit with new colors
  ColorScreen(app);
  EXPECT_EQ(app.config.colors.HeaderColor, 0x3E);
  // The preview is cleared while the grid shows.
  EXPECT_EQ(headerPreview, (std::vector<int>{0x1E, 0x07, 0x3E}));
  EXPECT_FALSE(t.keys.exhausted);
}

// Clicks beside the items (the dividers, the frame, the previews) do
// nothing; the bar stays where the keys put it.
TEST_F(ColorScreenTest, ClicksBesideTheItemsDoNothing) {
  std::vector<int> barRows;
  t.keys.onWait = [&] {
    for (int row = 4; row <= 17; ++row)
      if (AttrAt(con, row, 3) == 0x70) barRows.push_back(row);
  };
  t.keys.type({key::kDown});
  for (const auto& [row, col] : {std::pair{9, 10}, {14, 3}, {5, 2}, {5, 25}, {3, 10}, {5, 40},
                                 {25, 3}, {25, 22}})
    t.keys.click(row, col);
  t.keys.type({key::kEsc});
  ColorScreen(app);
  EXPECT_EQ(barRows, (std::vector<int>{4, 5, 5, 5, 5, 5, 5, 5, 5, 5}));
  EXPECT_TRUE(t.speaker.tunes.empty());
}

TEST_F(ColorScreenTest, AClickOnF2BringsTheSavedColours) {
  app.config.colors.BodyColor = 0x12;
  for (const int col : {4, 21}) {
    t.keys.click(25, col);
    ColorScreen(app);
    EXPECT_EQ(app.config, ConfigRecord());
    app.config.colors.BodyColor = 0x12;
  }
  EXPECT_FALSE(t.keys.exhausted);
}

TEST_F(ColorScreenTest, F2BringsTheSavedOrBuiltInColoursAndEditorPath) {
  app.config.colors.BodyColor = 0x12;
  app.config.EditorPath.assign("vi");
  t.keys.type({key::kF2});
  ColorScreen(app);
  EXPECT_EQ(app.config, ConfigRecord());
  EXPECT_FALSE(t.dir.exists("kaven.cfg"));
}

TEST_F(ColorScreenTest, WriteColorsToDiskStoresTheRecordAndMakesItLive) {
  ChangeHeader();
  DownTo(15);
  t.keys.type({key::kEnter});
  ColorScreen(app);
  EXPECT_EQ(app.config.colors.HeaderColor, 0x3E);
  const std::string bytes = t.dir.read("kaven.cfg");
  ASSERT_EQ(bytes.size(), 54u);
  EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x3E);
  EXPECT_EQ(bytes.substr(20, 8), "edit.exe");
}

}  // namespace
}  // namespace kaven
