// Keys, cursor visibility and tunes.
#include "console/keyboard.h"

#include <gtest/gtest.h>

#include "support/table.h"
#include "support/test_console.h"

namespace kaven {
namespace {

using test::HeadlessConsole;

TEST(KeyboardTest, ReadPeekAndFlushWorkOnTheTypeAheadBuffer) {
  HeadlessConsole h;
  EXPECT_EQ(ReadKey(h.con), 0);
  h.con.typeAhead = {key::kF1};
  EXPECT_EQ(ReadKey(h.con), key::kF1);
  EXPECT_EQ(ReadKey(h.con), 0);

  h.con.typeAhead = {key::kDown, 'a'};
  EXPECT_EQ(PeekKey(h.con), key::kDown);
  EXPECT_EQ(ReadKey(h.con), key::kDown);
  FlushKeys(h.con);
  EXPECT_EQ(ReadKey(h.con), 0);
}

TEST(KeyboardTest, WaitForKeyBlocksUntilTheNextKeyArrives) {
  HeadlessConsole h;
  h.keys.type({'x'});
  EXPECT_EQ(WaitForKey(h.con), 'x');
  EXPECT_EQ(h.keys.waits, 1);
  EXPECT_FALSE(h.keys.exhausted);
}

TEST(CursorTest, HideAndShowKeepTheShape) {
  HeadlessConsole h;
  h.con.page.cursorStart = 3;
  h.con.page.cursorEnd = 7;
  HideCursor(h.con);
  EXPECT_TRUE(h.con.page.cursorHidden());
  ShowCursor(h.con);
  EXPECT_FALSE(h.con.page.cursorHidden());
  EXPECT_EQ(h.con.page.cursorStart, 3);
  EXPECT_EQ(h.con.page.cursorEnd, 7);
}

TEST(TuneTest, EveryTuneWaitsOneTickThenPlaysItsNotes) {
  struct Case {
    int tune;
    int notes;
    int firstHz;
    int ticks;
  };
  const Case cases[] = {{1, 1, 100, 5},   {2, 1, 200, 5},  {5, 1, 1600, 5}, {6, 4, 659, 4},
                        {7, 10, 300, 10}, {8, 8, 1000, 8}, {9, 6, 200, 6},  {10, 7, 220, 7}};
  test::ForEachRow(cases, [&](const Case& c) {
    HeadlessConsole h;
    PlayTune(h.con, c.tune);
    ASSERT_EQ(h.speaker.notes.size(), static_cast<size_t>(c.notes));
    EXPECT_EQ(h.speaker.notes[0].hertz, c.firstHz);
    EXPECT_EQ(h.clock.now, static_cast<unsigned>(1 + c.ticks));
    EXPECT_EQ(h.speaker.open, 0);
  });
}

TEST(TuneTest, InvalidTunesOnlyWaitTheOneTick) {
  test::ForEachRow<int>({0, 11, -1}, [](int n) {
    HeadlessConsole h;
    PlayTune(h.con, n);
    EXPECT_TRUE(h.speaker.notes.empty());
    EXPECT_TRUE(h.speaker.tunes.empty());
    EXPECT_EQ(h.clock.now, 1u);
  });
}

}  // namespace
}  // namespace kaven
