// Keys, cursor visibility and tunes.
#include "console/keyboard.h"

#include <gtest/gtest.h>

#include "support/table.h"
#include "support/test_console.h"

namespace kaven {
namespace {

using test::HeadlessConsole;
using Action = host::MouseEvent::Action;
using Button = host::MouseEvent::Button;
using Kind = Click::Kind;

// Checks how keys and mouse reports leave the type-ahead buffer, and how the cursor calls and
// tunes act on the headless page, clock and speaker. Input gets in by two ways: a test fills
// typeAhead directly, which needs no wait, or scripts h.keys, which delivers it when a call has to
// wait. The waits counter therefore shows whether a call blocked. Time moves only through the fake
// clock, so double-click gaps and tune lengths can be checked to the exact tick.
host::Input Key(int code) { return host::Input::OfKey(static_cast<std::int16_t>(code)); }
host::Input Mouse(Action action, Button button, int row, int col) {
  return host::Input::OfMouse({.action = action, .button = button, .row = row, .column = col});
}

TEST(KeyboardTest, ReadPeekAndFlushWorkOnTheTypeAheadBuffer) {
  HeadlessConsole h;
  // An empty buffer gives 0 at once, without waiting.
  EXPECT_EQ(ReadKey(h.con), 0);
  h.con.typeAhead = {Key(key::kF1)};
  EXPECT_EQ(ReadKey(h.con), key::kF1);
  EXPECT_EQ(ReadKey(h.con), 0);

  h.con.typeAhead = {Key(key::kDown), Key('a')};
  // Peeking leaves the key in place, so the ReadKey that follows returns the same one.
  EXPECT_EQ(PeekKey(h.con), key::kDown);
  EXPECT_EQ(ReadKey(h.con), key::kDown);
  // Throws away the 'a' that is still waiting.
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

TEST(KeyboardTest, KeysOnlyCallsDropTheMouseReportsTheyMeet) {
  HeadlessConsole h;
  // PeekKey has to remove the press in front to reach 'a'. The last ReadKey finds only the wheel
  // report, drops it and returns 0, which leaves the buffer empty.
  h.con.typeAhead = {Mouse(Action::Press, Button::Left, 3, 4), Key('a'),
                     Mouse(Action::WheelUp, Button::None, 1, 1)};
  EXPECT_EQ(PeekKey(h.con), 'a');
  EXPECT_EQ(ReadKey(h.con), 'a');
  EXPECT_EQ(ReadKey(h.con), 0);
  EXPECT_TRUE(h.con.typeAhead.empty());

  h.keys.click(5, 6);
  h.keys.type({'z'});
  EXPECT_EQ(WaitForKey(h.con), 'z');
  // One wait brought the click, which was dropped, and a second brought the 'z'.
  EXPECT_EQ(h.keys.waits, 2);
}

// What WaitForKeyOrClick gives for what came in: the other buttons and the
// releases are passed over, keys and the wheel come through.
TEST(KeyboardTest, WaitForKeyOrClickTakesLeftPressesTheWheelAndKeys) {
  HeadlessConsole h;
  // Everything is buffered beforehand, so the calls below never have to wait. The first one passes
  // over three reports before it reaches the left press at 7, 40.
  h.con.typeAhead = {Mouse(Action::Press, Button::Right, 2, 2),
                     Mouse(Action::Release, Button::Left, 2, 2),
                     Mouse(Action::Press, Button::Middle, 2, 2),
                     Mouse(Action::Press, Button::Left, 7, 40),
                     Mouse(Action::WheelDown, Button::None, 9, 9),
                     Key(key::kF2)};
  const KeyOrClick press = WaitForKeyOrClick(h.con);
  ASSERT_TRUE(press.isClick());
  EXPECT_EQ(press.click.kind, Kind::Press);
  EXPECT_EQ(press.click.row, 7);
  EXPECT_EQ(press.click.col, 40);
  EXPECT_FALSE(press.click.twice);
  const KeyOrClick wheel = WaitForKeyOrClick(h.con);
  ASSERT_TRUE(wheel.isClick());
  EXPECT_EQ(wheel.click.kind, Kind::WheelDown);
  EXPECT_EQ(WaitForKeyOrClick(h.con).key, key::kF2);
  EXPECT_EQ(h.keys.waits, 0);
}

// A double click is the second of two presses at one cell within the
// interval, with nothing between them; a third press begins anew.
TEST(KeyboardTest, ADoubleClickIsTwoPressesAtOneCellSoonAfterEachOther) {
  struct Case {
    const char* what;
    int secondRow, secondCol;
    // Clock ticks between reading the first press and reading the second.
    std::uint32_t ticksBetween;
    bool keyBetween;
    bool twice;
  };
  // The limit itself still counts: a gap of kDoubleClickTicks is a double click, one tick more is
  // not.
  test::ForEachRow<Case>(
      {
          {"at once", 7, 40, 0, false, true},
          {"at the interval's end", 7, 40, kDoubleClickTicks, false, true},
          {"too late", 7, 40, kDoubleClickTicks + 1, false, false},
          {"another column", 7, 41, 0, false, false},
          {"another row", 8, 40, 0, false, false},
          {"a key between", 7, 40, 0, true, false},
      },
      [](const Case& c) {
        SCOPED_TRACE(c.what);
        HeadlessConsole h;
        h.keys.click(7, 40);
        if (c.keyBetween) h.keys.type({'x'});
        h.keys.click(c.secondRow, c.secondCol);
        // A third press at the second one's cell, read with no further ticks. It is double exactly
        // when the second was single, which shows that a finished double click is not used again
        // for the next pair.
        h.keys.click(c.secondRow, c.secondCol);
        EXPECT_FALSE(WaitForKeyOrClick(h.con).click.twice);
        // The clock moves on only after the first press has been read, because the gap is measured
        // between the two reads.
        h.clock.now += c.ticksBetween;
        if (c.keyBetween) {
          // The key has to be taken out here, or the next call would return it instead of the
          // second press.
          EXPECT_EQ(WaitForKeyOrClick(h.con).key, 'x');
        }
        EXPECT_EQ(WaitForKeyOrClick(h.con).click.twice, c.twice);
        // The next press at the same cell is a double click only when the
        // one before it was a single.
        EXPECT_EQ(WaitForKeyOrClick(h.con).click.twice, !c.twice);
      });
}

TEST(CursorTest, HideAndShowKeepTheShape) {
  HeadlessConsole h;
  h.con.page.cursorStart = 3;
  h.con.page.cursorEnd = 7;
  HideCursor(h.con);
  EXPECT_TRUE(h.con.page.cursorHidden());
  ShowCursor(h.con);
  EXPECT_FALSE(h.con.page.cursorHidden());
  // Hiding must not lose the start and end lines, since showing the cursor again brings back the
  // same shape.
  EXPECT_EQ(h.con.page.cursorStart, 3);
  EXPECT_EQ(h.con.page.cursorEnd, 7);
}

TEST(TuneTest, EveryTuneWaitsOneTickThenPlaysItsNotes) {
  struct Case {
    int tune;
    int notes;
    int firstHz;
    // Length of the notes alone, without the tick before them: tune 6 plays for 4 ticks, so the
    // clock ends at 5.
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
    // Nothing may stay open on the speaker once the tune has ended.
    EXPECT_EQ(h.speaker.open, 0);
  });
}

TEST(TuneTest, InvalidTunesOnlyWaitTheOneTick) {
  // Numbers just below and above the tunes, and a negative one. They play nothing but still take
  // the one tick that comes before a tune.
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
