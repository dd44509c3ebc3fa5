// The message box and the status line message.
#include "app/messages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/files/posix_file_system.h"
#include "host/key_codes.h"
#include "support/fake_runner.h"
#include "support/headless.h"
#include "support/headless_app.h"
#include "support/table.h"
#include "support/test_console.h"

namespace kaven {
namespace {

using test::AllAttr;
using test::RowText;

// An App on the headless host, with a patterned screen, that notes the
// screen as it was at the first wait for a key.
struct MessageFixture {
  host::PosixFileSystem files;
  test::FakeRunner programs;
  test::HeadlessApp headless{files, programs};
  host::HeadlessKeys& keys = headless.keys;
  host::RecordingSpeaker& speaker = headless.speaker;
  App& app = headless.app;
  Console& con = app.console;
  std::vector<std::uint16_t> before, shown;

  MessageFixture() {
    for (int i = 0; i < con.page.size(); ++i)
      con.page.set(i, static_cast<std::uint16_t>(0x1200 | ('a' + i % 26)));
    before = con.page.cells;
    keys.type({'x'});
    keys.onWait = [this] {
      if (shown.empty()) shown = con.page.cells;
    };
  }
  MessageFixture(const MessageFixture&) = delete;

  std::uint16_t shownCell(int row, int col) const { return shown[con.page.indexOf(row, col)]; }
  std::string shownText(int row, int col, int len) const {
    std::string s;
    for (int c = col; c < col + len; ++c) s.push_back(static_cast<char>(shownCell(row, c) & 0xFF));
    return s;
  }
};

struct BoxCase {
  int length;   // of the text passed
  int textCol;  // where the (possibly cut) text stands
  int shown;    // how many of its characters are shown
  int left, right;
};

TEST(ShowMessageTest, BoxGeometry) {
  const BoxCase cases[] = {
      {16, 33, 16, 31, 50},                      // "No data to write"
      {76, 3, 76, 1, 80},   {80, 3, 76, 1, 80},  // cut to fit
      {13, 34, 13, 32, 48}, {1, 40, 1, 32, 48},  // never narrower than "Press any key"
      {0, 41, 0, 32, 48},
  };
  test::ForEachRow(cases, [&](const BoxCase& c) {
    MessageFixture f;
    std::string text;
    for (int i = 0; i < c.length; ++i) text.push_back(static_cast<char>('A' + i % 26));
    ShowMessage(f.app, text);
    ASSERT_FALSE(f.shown.empty());
    const bool shadow = c.right < 78;
    for (int r = 1; r <= 25; ++r) {
      for (int col = 1; col <= 80; ++col) {
        const bool window = r >= 10 && r <= 15 && col >= c.left && col <= c.right;
        const bool inShadow =
            shadow && ((r == 16 && col >= c.left + 2 && col <= c.right + 2) ||
                       (r >= 11 && r <= 15 && col > c.right && col <= c.right + 2));
        const std::uint16_t was = f.before[f.con.page.indexOf(r, col)];
        const std::uint16_t now = f.shownCell(r, col);
        if (window) {
          EXPECT_EQ(now >> 8, col >= 34 && col <= 46 && r == 14 ? 0x47 : 0x4F) << r << "," << col;
        } else if (inShadow) {
          EXPECT_EQ(now, 0x0800 | (was & 0xFF)) << r << "," << col;
        } else {
          EXPECT_EQ(now, was) << r << "," << col;
        }
      }
    }
    EXPECT_EQ(f.shownText(10, c.left, 1), "\xC9");
    EXPECT_EQ(f.shownText(15, c.right, 1), "\xBC");
    EXPECT_EQ(f.shownText(12, c.textCol, c.shown), text.substr(0, c.shown));
    EXPECT_EQ(f.shownText(12, c.textCol + c.shown, 1), " ");
    EXPECT_EQ(f.shownText(14, 34, 13), "Press any key");
    // Closed again: the screen as it was.
    EXPECT_EQ(f.con.page.cells, f.before);
    EXPECT_EQ(f.con.windows.level, 0);
  });
}

TEST(ShowMessageTest, PlaysTuneNineUnlessQuiet) {
  test::ForEachRow<bool>({false, true}, [](bool quiet) {
    MessageFixture f;
    f.app.options.quiet = quiet;
    f.keys.type({'y'});
    ShowMessage(f.app, "No data to write");
    StatusMessage(f.app, "Error in compile");
    const std::vector<int> tunes = quiet ? std::vector<int>{} : std::vector<int>{9, 9};
    EXPECT_EQ(f.speaker.tunes, tunes);
    EXPECT_EQ(f.keys.waits, 2);
    EXPECT_FALSE(f.keys.exhausted);
  });
}

TEST(ShowMessageTest, AnyKeyClosesItAndATypedAheadKeyAtOnce) {
  for (std::int16_t k :
       {std::int16_t{27}, std::int16_t{key::kF1}, std::int16_t{13}, std::int16_t{'q'}}) {
    MessageFixture f;
    f.keys.batches.clear();
    f.keys.type({k});
    ShowMessage(f.app, "File not found");
    EXPECT_EQ(f.keys.waits, 1);
    EXPECT_TRUE(f.con.typeAhead.empty());
    EXPECT_EQ(f.con.page.cells, f.before);
  }
  MessageFixture f;
  f.con.typeAhead.push_back(host::Input::OfKey('k'));
  ShowMessage(f.app, "File not found");
  EXPECT_EQ(f.keys.waits, 0);
  EXPECT_TRUE(f.con.typeAhead.empty());
  EXPECT_EQ(f.con.page.cells, f.before);
}

// A click anywhere is a key to both; the wheel and the second press of a
// double click are not.
TEST(ShowMessageTest, AClickClosesItButNotTheWheelNorADoubleClicksSecondPress) {
  for (const bool status : {false, true}) {
    MessageFixture f;
    f.app.options.quiet = true;  // no tune: the clock stands still
    f.keys.batches.clear();
    f.keys.wheel(host::MouseEvent::Action::WheelDown, 12, 40);
    f.keys.click(3, 3);  // closes the first
    f.keys.click(3, 3);  // at once: a double click
    f.keys.click(3, 3);  // a third press counts again
    if (status) {
      StatusMessage(f.app, "Error in compile");
      StatusMessage(f.app, "Error in compile");
    } else {
      ShowMessage(f.app, "File not found");
      ShowMessage(f.app, "File not found");
    }
    EXPECT_EQ(f.keys.waits, 4) << status;
    EXPECT_FALSE(f.keys.exhausted);
  }
}

TEST(StatusMessageTest, WritesTheBottomLineFromColumnFourteen) {
  struct Case {
    int length;
    int shown;
  };
  test::ForEachRow<Case>({{16, 16}, {67, 67}, {70, 67}}, [&](const Case& c) {
    MessageFixture f;
    const std::string text(static_cast<size_t>(c.length), 'M');
    StatusMessage(f.app, text);
    EXPECT_EQ(RowText(f.con, 25, 14, c.shown), std::string(static_cast<size_t>(c.shown), 'M'));
    EXPECT_TRUE(AllAttr(f.con, 25, 14, 25, 13 + c.shown, 0x0F));
    // Everything else is as it was, the rest of row 25 included.
    for (int i = 0; i < f.con.page.size(); ++i) {
      const bool message =
          i >= f.con.page.indexOf(25, 14) && i < f.con.page.indexOf(25, 14 + c.shown);
      if (!message) {
        EXPECT_EQ(f.con.page.cells[i], f.before[i]) << "cell " << i;
      }
    }
    EXPECT_EQ(f.keys.waits, 1);
  });
}

}  // namespace
}  // namespace kaven
