// The keys of the real terminal: how long a lone Esc waits, and which keys
// reach kaven.
#include "host/terminal/terminal_keys.h"

#include <gtest/gtest.h>

#include "host/key_codes.h"
#include "support/table.h"

namespace kaven::host {
namespace {

using std::chrono::milliseconds;

TEST(EscWait, EscdelayInMillisecondsOrFortyByDefault) {
  struct Case {
    const char* value;
    milliseconds want;
  };
  test::ForEachRow<Case>(
      {
          {nullptr, milliseconds(40)},
          {"", milliseconds(40)},
          {"25", milliseconds(25)},
          {"0", milliseconds(0)},
          {"1000", milliseconds(1000)},
          {"60000", milliseconds(60000)},
          {"60001", milliseconds(60000)},  // longer waits are cut
          {"99999999999999999999", milliseconds(60000)},
          {"-5", milliseconds(40)},  // not a number of milliseconds
          {"10ms", milliseconds(40)},
          {" 10", milliseconds(40)},
          {"abc", milliseconds(40)},
      },
      [](const Case& c) { EXPECT_EQ(EscWait(c.value), c.want); });
}

// A mouse report split across reads waits for its rest longer than a lone
// Esc does, so that its tail is never typed into a field; keys wait as
// long as ESCDELAY says.
TEST(RestWait, AMouseReportBegunWaitsHalfASecondKeysTheEscWait) {
  struct Case {
    const char* name;
    std::string_view bytes;
    milliseconds escWait, want;
  };
  test::ForEachRow<Case>(
      {
          {"a lone Esc", "\x1b", milliseconds(40), milliseconds(40)},
          {"a key's sequence begun", "\x1b[1;", milliseconds(40), milliseconds(40)},
          {"an SGR report begun", "\x1b[<0;12", milliseconds(40), milliseconds(500)},
          {"an SGR report's lead alone", "\x1b[<", milliseconds(40), milliseconds(500)},
          {"an old-form report begun", "\x1b[M ", milliseconds(40), milliseconds(500)},
          {"a longer ESCDELAY stays", "\x1b[<0", milliseconds(900), milliseconds(900)},
          {"nothing kept", "", milliseconds(40), milliseconds(40)},
      },
      [](const Case& c) {
        KeyDecoder decoder;
        TerminalInputs out;
        decoder.feed(c.bytes, out);
        EXPECT_TRUE(out.empty());
        EXPECT_EQ(RestWait(decoder, c.escWait), c.want);
      });
}

struct Routed {
  TypeAhead buffer;
  int suspends = 0;
};

constexpr MouseEvent kClick{
    .action = MouseEvent::Action::Press, .button = MouseEvent::Button::Left, .row = 2, .column = 3};

// Each key comes with a click after it.
TypeAhead WithClicks(std::initializer_list<int> keys) {
  TypeAhead inputs;
  for (const int code : keys) {
    inputs.push_back(Input::OfKey(static_cast<std::int16_t>(code)));
    inputs.push_back(Input::OfMouse(kClick));
  }
  return inputs;
}

Routed Route(const TypeAhead& typed, bool holdsTerminal, bool noticeShown) {
  TerminalInputs decoded(typed.begin(), typed.end());
  Routed r;
  RouteKeys(decoded, r.buffer,
            {.holdsTerminal = holdsTerminal, .noticeShown = noticeShown, .suspend = [&r] {
               ++r.suspends;
             }});
  EXPECT_TRUE(decoded.empty());  // every key decoded is taken, kept or not
  return r;
}

TEST(RouteKeys, BehindTheTooSmallNoticeKeysAreDroppedButCtrlZStillStops) {
  const TypeAhead typed = WithClicks({'x', key::kTab, key::kEnter, key::kF1, key::kCtrlZ, 'y'});
  const Routed shown = Route(typed, true, false);
  TypeAhead kept = typed;
  kept.erase(kept.begin() + 8);  // Ctrl+Z, which stopped kaven
  EXPECT_EQ(shown.buffer, kept);
  EXPECT_EQ(shown.suspends, 1);

  const Routed behindNotice = Route(typed, true, true);
  EXPECT_TRUE(behindNotice.buffer.empty());
  EXPECT_EQ(behindNotice.suspends, 1);

  // Without the terminal (a child has it) Ctrl+Z is a key like any other.
  const Routed released = Route(typed, false, false);
  EXPECT_EQ(released.buffer, typed);
  EXPECT_EQ(released.suspends, 0);
}

TEST(RouteKeys, EscCtrlCAndQEndKavenFromBehindTheNoticeOnly) {
  for (const std::int16_t code :
       std::initializer_list<std::int16_t>{key::kEsc, key::kCtrlC, 'q', 'Q'}) {
    SCOPED_TRACE(code);
    EXPECT_THROW(Route(WithClicks({'x', code}), true, true), EndRequested);
    EXPECT_EQ(Route(WithClicks({code}), true, false).buffer, WithClicks({code}));
  }
}

}  // namespace
}  // namespace kaven::host
