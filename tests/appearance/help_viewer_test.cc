// The help viewer: the menu of three topics, paging through a topic, Tab
// back to the menu, and what it sounds and leaves on the screen.
#include "appearance/help_viewer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/main_screen.h"
#include "console/keyboard.h"
#include "frontend/main_loop.h"
#include "host/files/posix_file_system.h"
#include "support/fake_runner.h"
#include "support/headless_app.h"
#include "support/table.h"
#include "support/test_console.h"

namespace kaven {
namespace {

// Runs the help viewer on scripted keys and mouse input and checks what it showed, what it sounded
// and what it left behind. ViewerFixture fills the help pages and the screen beneath with patterns
// that differ, and notes the screen at each wait for input. Its seen() turns such a screen into a
// short text like "menu 1 over page 4", so most tests are tables of inputs and the texts expected.
// Input must be queued before the viewer is called, since it returns only when the script has led
// it out. A page is 25 rows of 80 cells, 2000 in all.
constexpr int kPage = 2000;

// An App whose seven help pages can be told apart in every cell, over a
// patterned "main screen", noting the screen at every wait for a key.
struct ViewerFixture {
  // These members are built in order: h takes files and programs, and screens takes h. Moving one
  // above what it depends on would hand over an object not yet built.
  host::PosixFileSystem files;
  test::FakeRunner programs;
  test::HeadlessApp h{files, programs};
  App& app = h.app;
  Console& con = app.console;
  test::WaitScreens screens{h};
  std::vector<std::uint16_t> mainScreen;

  ViewerFixture() {
    for (int i = 0; i < kPage; ++i) {
      con.page.set(i, static_cast<std::uint16_t>(0x0200 | ('a' + i % 26)));
      // HelpPages counts from 1, so page p starts at 2000 * (p - 1) + 1, page 3 at 4001. The page
      // number sits in the top four bits: the first cell of page 2 is 2021h, that of the main
      // screen 0261h, whose top bits are zero like those of every main screen cell.
      for (int p = 1; p <= 7; ++p)
        app.HelpPages[kPage * (p - 1) + 1 + i] =
            static_cast<std::uint16_t>((p << 12 | (i % 8) << 8) | ('!' + i % 90));
    }
    // Taken after the loop has filled the page, as the reference for "nothing has changed".
    mainScreen = con.page.cells;
    // Without this the viewer shows only its "not found" message.
    app.HelpLoaded = true;
  }
  // The references app and con would still point into the original after a copy.
  ViewerFixture(const ViewerFixture&) = delete;

  // Runs the viewer and also fails the test if it waits again after the last scripted input, which
  // catches a viewer that did not leave when it should.
  HelpLeaves run() {
    const HelpLeaves leaves = HelpViewer(app);
    EXPECT_FALSE(h.keys.exhausted) << "the viewer asked for more keys than the script has";
    return leaves;
  }

  // Compares character and colour of every cell in rows top to bottom, both included. indexOf
  // counts cells from 0, hence the + 1 for HelpPages.
  bool rowsArePage(const host::TextPage& shown, int p, int top, int bottom) const {
    for (int r = top; r <= bottom; ++r)
      for (int c = 1; c <= 80; ++c) {
        const int i = shown.indexOf(r, c);
        if (shown.get(i) != app.HelpPages[kPage * (p - 1) + 1 + i]) return false;
      }
    return true;
  }
  // The same comparison against the screen saved by the constructor.
  bool rowsAreMain(const host::TextPage& shown, int top, int bottom) const {
    for (int r = top; r <= bottom; ++r)
      for (int c = 1; c <= 80; ++c)
        if (shown.get(shown.indexOf(r, c)) != mainScreen[shown.indexOf(r, c)]) return false;
    return true;
  }
  // What the user sees at a wait: "page p", or "menu n over page p" (n the
  // item under the bar, over page p or over the main screen).
  std::string seen(size_t wait) const {
    const host::TextPage& shown = screens.page(wait);
    std::string under = "?";
    // A match of all 25 rows means that no menu is open. Rows 1 to 5 lie above the menu window,
    // which starts in row 6, so they still tell what is under it.
    for (int p = 1; p <= 7; ++p) {
      if (rowsArePage(shown, p, 1, 25)) return "page " + std::to_string(p);
      if (rowsArePage(shown, p, 1, 5)) under = "page " + std::to_string(p);
    }
    if (rowsAreMain(shown, 1, 5)) under = "main";
    // Without the menu's title in its place the screen is neither a whole page nor the menu, and
    // the "?" fails any comparison.
    if (screens.row(wait, 6, 27, 15) != "[ Help Topics ]") return "?";
    std::string bar = "none";
    // The items are on rows 8, 10 and 12, and column 32 is the first that the bar covers. "none"
    // remains if no item has the bar's colour.
    for (int item = 1; item <= 3; ++item)
      if (shown.attrAt(6 + 2 * item, 32) == app.colors().BounceBarColor) bar = std::to_string(item);
    return "menu " + bar + " over " + under;
  }
  // One text for each wait, in order, so a wait too many or too few fails as well.
  std::vector<std::string> seenAtEachWait() const {
    std::vector<std::string> all;
    for (size_t n = 0; n < screens.count(); ++n) all.push_back(seen(n));
    return all;
  }
};

using Seen = std::vector<std::string>;

TEST(HelpViewerTest, MenuWindowItemsAndBar) {
  ViewerFixture f;
  f.h.keys.type({key::kEsc});
  EXPECT_EQ(f.run(), HelpLeaves::ScreenUnderMenu);
  ASSERT_EQ(f.screens.count(), 1u);
  const host::TextPage& menu = f.screens.page(0);
  const ColorSet& c = f.app.colors();
  // Corner, 15 characters of title, 13 of line and corner make the 30 columns from 26 to 55.
  EXPECT_EQ(f.screens.row(0, 6, 26, 30), "\xC9[ Help Topics ]" + std::string(13, '\xCD') + "\xBB");
  EXPECT_EQ(f.screens.row(0, 16, 26, 30), "\xC8" + std::string(28, '\xCD') + "\xBC");
  EXPECT_EQ(f.screens.row(0, 8, 32, 18), " About KAVEN.EXE  ");
  EXPECT_EQ(f.screens.row(0, 10, 32, 18), " Compiler Options ");
  EXPECT_EQ(f.screens.row(0, 12, 32, 18), "   Link Options   ");
  // 18h and 19h are the up and down arrows of code page 437.
  EXPECT_EQ(f.screens.row(0, 14, 29, 23), "\x18\x19 select     <CR> view");
  EXPECT_EQ(f.screens.row(0, 15, 35, 13), "ESC exit help");
  // The title is drawn in the frame's colour, not in one of its own.
  for (int col = 27; col <= 41; ++col) EXPECT_EQ(menu.attrAt(6, col), c.WindowFrameColor);
  // All eighteen columns of an item carry its colour, including the blanks around the text.
  for (int col = 32; col <= 49; ++col) {
    EXPECT_EQ(menu.attrAt(8, col), c.BounceBarColor);
    EXPECT_EQ(menu.attrAt(10, col), c.WindowBoldColor);
    EXPECT_EQ(menu.attrAt(12, col), c.WindowBoldColor);
  }
  EXPECT_EQ(menu.attrAt(14, 29), c.WindowBodyColor);
  EXPECT_EQ(menu.attrAt(15, 35), c.WindowBodyColor);
  // Row 17 is the first row below the window, whose bottom frame is row 16.
  EXPECT_EQ(menu.attrAt(17, 28), 8) << "the window has its shadow";
  // Esc closes the window: the main screen under it is back, not redrawn.
  EXPECT_EQ(f.con.page.cells, f.mainScreen);
  EXPECT_TRUE(f.h.speaker.tunes.empty());
}

// Each case: the keys typed one at a time, what the screen shows at each
// wait for a key, the tunes sounded and what the viewer leaves at the end.
struct PathCase {
  const char* name;
  std::vector<std::int16_t> keys;
  Seen seen;
  // One number for each tune in the order sounded; 2 is the tone for a refused key.
  std::vector<int> tunes;
  // The default fits the paths that opened a topic; a row that never leaves the menu has to name
  // the other value.
  HelpLeaves leaves = HelpLeaves::HelpPage;
};

TEST(HelpViewerTest, KeyPathsThroughMenuAndTopics) {
  // Item 1 covers pages 1 to 3, item 2 page 4 and item 3 pages 5 to 7. Each row has as many
  // screens as keys, because a screen is noted before its key is taken: in the first row the third
  // PgDn is refused on page 3, which therefore appears twice, with one tone.
  const PathCase cases[] = {
      {"about: PgDn twice, a third PgDn stays on page 3",
       {key::kEnter, key::kPgDn, key::kPgDn, key::kPgDn, key::kEsc},
       {"menu 1 over main", "page 1", "page 2", "page 3", "page 3"},
       {2}},
      {"about: PgUp on page 1, other keys sound the tone",
       {key::kEnter, key::kPgUp, 'x', key::kF1, key::kPgDn, key::kPgUp, key::kEsc},
       {"menu 1 over main", "page 1", "page 1", "page 1", "page 1", "page 2", "page 1"},
       {2, 2, 2}},
      {"compiler options: one page that ignores every key but Tab and Esc",
       {key::kDown, key::kEnter, key::kPgDn, key::kPgUp, 'x', key::kEnter, key::kTab, key::kEsc},
       {"menu 1 over main", "menu 2 over main", "page 4", "page 4", "page 4", "page 4", "page 4",
        "menu 1 over page 4"},
       {}},
      {"link options: Up wraps to the last item; PgUp on page 5",
       {key::kUp, key::kEnter, key::kPgUp, key::kPgDn, key::kPgDn, key::kPgDn, key::kEsc},
       {"menu 1 over main", "menu 3 over main", "page 5", "page 5", "page 6", "page 7", "page 7"},
       {2, 2}},
      {"menu: Down wraps, other keys sound the tone and keep the bar",
       {key::kDown, key::kDown, key::kDown, 'x', key::kPgDn, key::kEsc},
       {"menu 1 over main", "menu 2 over main", "menu 3 over main", "menu 1 over main",
        "menu 1 over main", "menu 1 over main"},
       {2, 2},
       HelpLeaves::ScreenUnderMenu},
      {"Tab and Enter alternate any number of times, the bar back on the first item",
       {key::kUp, key::kEnter, key::kPgDn, key::kTab, key::kEnter, key::kTab, key::kDown,
        key::kEnter, key::kEsc},
       {"menu 1 over main", "menu 3 over main", "page 5", "page 6", "menu 1 over page 6", "page 1",
        "menu 1 over page 1", "menu 2 over page 1", "page 4"},
       {}},
      {"Esc in a menu opened over a page leaves the page",
       {key::kEnter, key::kTab, key::kEsc},
       {"menu 1 over main", "page 1", "menu 1 over page 1"},
       {}},
  };
  test::ForEachRow(cases, [&](const PathCase& c) {
    ViewerFixture f;
    for (auto k : c.keys) f.h.keys.type({k});
    EXPECT_EQ(f.run(), c.leaves);
    EXPECT_EQ(f.seenAtEachWait(), c.seen);
    // The whole list is compared, so a tone too many fails as much as a missing one.
    EXPECT_EQ(f.h.speaker.tunes, c.tunes);
  });
}

// Takes an int so that characters and key codes can both be passed; the value must fit in 16 bits.
host::Input K(int code) { return host::Input::OfKey(static_cast<std::int16_t>(code)); }
// A press of the left button with no release after it, so the viewer has to act on the press
// alone.
host::Input Press(int row, int col) {
  return host::Input::OfMouse({.action = host::MouseEvent::Action::Press,
                               .button = host::MouseEvent::Button::Left,
                               .row = row,
                               .column = col});
}
// A turn of the wheel at row 13, column 40, which in the menu lies between the last item and the
// help line.
host::Input Wheel(host::MouseEvent::Action turn) {
  return host::Input::OfMouse({.action = turn, .row = 13, .column = 40});
}
const host::Input kWheelUp = Wheel(host::MouseEvent::Action::WheelUp);
const host::Input kWheelDown = Wheel(host::MouseEvent::Action::WheelDown);

// As the key paths, with the mouse: each input arrives at a wait of its own.
TEST(HelpViewerTest, MousePathsThroughMenuAndTopics) {
  struct Case {
    const char* name;
    std::vector<host::Input> inputs;
    Seen seen;
    std::vector<int> tunes;
    bool quiet = false;
  };
  // The clicks of the first row hit the middle, the first and the last column of an item, 40, 32
  // and 49. Those of the second miss by one column on either side, fall between two items, on the
  // help line and outside the window; the Down after them moves the bar from 1 to 2, so none of
  // them had moved it. Unlike a wrong key, a stray click in the menu is not answered with a tone.
  const Case cases[] = {
      {"a click on a topic views it, over the item's eighteen columns",
       {Press(10, 40), K(key::kTab), Press(12, 32), K(key::kTab), Press(8, 49), K(key::kEsc)},
       {"menu 1 over main", "page 4", "menu 1 over page 4", "page 5", "menu 1 over page 5",
        "page 1"},
       {}},
      {"a click beside the topics does nothing and sounds nothing",
       {Press(8, 31), Press(8, 50), Press(9, 40), Press(14, 30), Press(1, 1), kWheelDown,
        K(key::kDown), K(key::kEsc)},
       {"menu 1 over main", "menu 1 over main", "menu 1 over main", "menu 1 over main",
        "menu 1 over main", "menu 1 over main", "menu 1 over main", "menu 2 over main"},
       {}},
      {"the wheel pages, with the tone at the first and last pages; a click does nothing",
       {K(key::kEnter), kWheelUp, kWheelDown, kWheelDown, kWheelDown, Press(5, 5), kWheelUp,
        K(key::kEsc)},
       {"menu 1 over main", "page 1", "page 1", "page 2", "page 3", "page 3", "page 3", "page 2"},
       {2, 2}},
      {"quiet, the wheel sounds nothing at the ends",
       {K(key::kEnter), kWheelUp, kWheelDown, kWheelDown, kWheelDown, K(key::kEsc)},
       {"menu 1 over main", "page 1", "page 1", "page 2", "page 3", "page 3"},
       {},
       true},
      {"the one-page topic lets the wheel and clicks pass without a sound",
       {K(key::kDown), K(key::kEnter), kWheelDown, kWheelUp, Press(10, 40), K(key::kTab),
        K(key::kEsc)},
       {"menu 1 over main", "menu 2 over main", "page 4", "page 4", "page 4", "page 4",
        "menu 1 over page 4"},
       {}},
  };
  test::ForEachRow(cases, [&](const Case& c) {
    SCOPED_TRACE(c.name);
    ViewerFixture f;
    f.app.options.quiet = c.quiet;
    // A batch is what arrives at one wait, so one input in each gives every input its own screen.
    for (const host::Input& in : c.inputs) f.h.keys.batches.push_back({in});
    // What the viewer leaves is not compared here; run() still checks that the script was long
    // enough.
    f.run();
    EXPECT_EQ(f.seenAtEachWait(), c.seen);
    EXPECT_EQ(f.h.speaker.tunes, c.tunes);
  });
}

TEST(HelpViewerTest, LeavesTheLastPageOnTheScreen) {
  struct Case {
    std::vector<std::int16_t> keys;
    int page;
  };
  // In the second row Up wraps to the third item, whose first page is 5. The menu opened over it
  // must vanish without a trace.
  const Case cases[] = {
      {{key::kEnter, key::kPgDn, key::kEsc}, 2},
      {{key::kUp, key::kEnter, key::kTab, key::kEsc}, 5},  // Esc in the menu over page 5
  };
  test::ForEachRow(cases, [&](const Case& c) {
    ViewerFixture f;
    for (auto k : c.keys) f.h.keys.type({k});
    EXPECT_EQ(f.run(), HelpLeaves::HelpPage);
    EXPECT_TRUE(f.rowsArePage(f.con.page, c.page, 1, 25));
    // Level 0 means that each window opened has been closed again.
    EXPECT_EQ(f.con.windows.level, 0);
  });
}

TEST(HelpViewerTest, QuietModeSoundsNoTone) {
  ViewerFixture f;
  f.app.options.quiet = true;
  // Five of these keys would sound the tone if quiet were off: x in the menu, PgUp on page 1, y,
  // the third PgDn on page 3 and PgUp on page 5.
  f.h.keys.type({'x', key::kEnter, key::kPgUp, 'y', key::kPgDn, key::kPgDn, key::kPgDn, key::kTab,
                 key::kUp, key::kEnter, key::kPgUp, key::kEsc});
  f.run();
  EXPECT_EQ(f.seenAtEachWait().back(), "page 5");
  EXPECT_TRUE(f.h.speaker.tunes.empty());
  // Single notes are checked besides tunes, so the tone cannot slip through by another way.
  EXPECT_TRUE(f.h.speaker.notes.empty());
}

// Keys typed ahead, several arriving at one wait: the menu and the
// three-page topics take the first and drop the rest; the one-page topic
// takes them all in turn.
TEST(HelpViewerTest, TypedAheadKeys) {
  struct Case {
    const char* name;
    // Each inner list arrives at a single wait.
    std::vector<std::vector<std::int16_t>> batches;
    Seen seen;
  };
  // There is one screen for each batch, not for each key. In the last row Tab is third in its
  // batch and still opens the menu; had the rest been dropped after x, the last screen would be
  // page 4 again.
  const Case cases[] = {
      {"two Downs at once move the bar once",
       {{key::kDown, key::kDown}, {key::kEsc}},
       {"menu 1 over main", "menu 2 over main"}},
      {"Enter with a PgDn typed ahead shows page 1",
       {{key::kEnter, key::kPgDn}, {key::kEsc}},
       {"menu 1 over main", "page 1"}},
      {"two PgDns at once go on one page",
       {{key::kEnter}, {key::kPgDn, key::kPgDn}, {key::kEsc}},
       {"menu 1 over main", "page 1", "page 2"}},
      {"Tab with an Enter typed ahead shows the menu",
       {{key::kEnter}, {key::kTab, key::kEnter}, {key::kEsc}},
       {"menu 1 over main", "page 1", "menu 1 over page 1"}},
      {"the one-page topic takes every key typed ahead",
       {{key::kDown}, {key::kEnter}, {'x', key::kPgDn, key::kTab}, {key::kEsc}},
       {"menu 1 over main", "menu 2 over main", "page 4", "menu 1 over page 4"}},
  };
  test::ForEachRow(cases, [&](const Case& c) {
    ViewerFixture f;
    for (const auto& batch : c.batches) f.h.keys.typeAhead(batch);
    f.run();
    EXPECT_EQ(f.seenAtEachWait(), c.seen);
    // Dropped keys are not refused keys: the second PgDn or Enter of a batch makes no sound.
    EXPECT_TRUE(f.h.speaker.tunes.empty());
  });
}

TEST(HelpViewerTest, WithoutHelpFileOnlyTheMessage) {
  ViewerFixture f;
  f.app.HelpLoaded = false;
  // Closes the message; the viewer then returns without having opened the menu.
  f.h.keys.type({key::kEnter});
  EXPECT_EQ(HelpViewer(f.app), HelpLeaves::ScreenUnderMenu);
  ASSERT_EQ(f.screens.count(), 1u);
  // The text has 19 characters, so centred it starts in column 61 / 2 + 1 = 31.
  EXPECT_EQ(f.screens.row(0, 12, 31, 19), "Help file not found");
  // A different tune from the 2 of a refused key.
  EXPECT_EQ(f.h.speaker.tunes, std::vector<int>{9});
  EXPECT_EQ(f.con.page.cells, f.mainScreen);
  EXPECT_FALSE(f.h.keys.exhausted);
}

TEST(HelpViewerTest, ShowHelpTopicGivesTheKeyThatEndedIt) {
  struct Case {
    int topic;
    std::int16_t last;
    const char* seen;
  };
  const Case cases[] = {
      {1, key::kTab, "page 1"}, {2, key::kEsc, "page 4"}, {3, key::kTab, "page 5"}};
  test::ForEachRow(cases, [&](const Case& c) {
    ViewerFixture f;
    // The x does not end any of the topics, whether it is refused or ignored, so the second screen
    // must equal the first and the result must be the last key.
    f.h.keys.type({'x', c.last});
    EXPECT_EQ(ShowHelpTopic(f.app, c.topic), c.last);
    EXPECT_EQ(f.seen(0), c.seen);
    EXPECT_EQ(f.seen(1), c.seen);
  });
}

// F1 on the main screen: editing resumes where it stopped, and the main
// screen is drawn again only when a help page covered it.
TEST(HelpViewerTest, F1OnTheMainScreen) {
  struct Case {
    const char* name;
    std::vector<std::int16_t> help;
    bool redrawn;
  };
  const Case cases[] = {{"Esc in the menu", {key::kEsc}, false},
                        {"a page, then Esc", {key::kEnter, key::kEsc}, true}};
  test::ForEachRow(cases, [&](const Case& c) {
    ViewerFixture f;
    DrawMainScreen(f.app);
    constexpr int kMarkRow = 23;  // a row the main screen leaves blank
    // 58h is the letter X in colour 07h. Drawing the main screen again wipes it out, so it tells
    // whether that happened.
    f.con.page.set(f.con.page.indexOf(kMarkRow, 1), 0x0758);
    // Q goes into the field before the help opens and Z after it has closed.
    f.h.keys.type({'Q', key::kF1});
    for (auto k : c.help) f.h.keys.type({k});
    f.h.keys.type({'Z', key::kEsc});
    MainLoop(f.app);
    EXPECT_FALSE(f.h.keys.exhausted);
    // Z right behind Q shows that the cursor was kept, and the blank that nothing else got into
    // the field.
    EXPECT_EQ(f.app.project[CompilerPath].str().substr(0, 3), "QZ ");
    // The mark must survive when only the menu was shown and be gone after a page.
    EXPECT_EQ(f.con.page.charAt(kMarkRow, 1) == 'X', !c.redrawn);
    EXPECT_TRUE(f.h.speaker.tunes.empty());
  });
}

}  // namespace
}  // namespace kaven
