// Standard output's line ends, the title's text, and the clock of the real machine.
#include "host/terminal/terminal_output.h"

#include <gtest/gtest.h>

#include "host/terminal/terminal_clock.h"
#include "support/table.h"

namespace kaven::host {
namespace {

TEST(TerminalOutputTest, CrLfBecomesTheLineEndOfTheModesInForce) {
  EXPECT_EQ(HostLineEnds("Module name: A.BAS\r\n", false), "Module name: A.BAS\n");
  EXPECT_EQ(HostLineEnds("\r\nA\r\n\r\nB", false), "\nA\n\nB");
  // Lone CR and LF are the program's own and stay.
  EXPECT_EQ(HostLineEnds("a\rb\nc\r", false), "a\rb\nc\r");
  // In raw mode the terminal turns nothing: CR LF goes out as it is.
  EXPECT_EQ(HostLineEnds("A\r\nB\n", true), "A\r\nB\n");
}

TEST(TerminalOutputTest, ATerminalShowsEveryOtherByteAsItsCharacter) {
  EXPECT_EQ(TerminalText("A.BAS\r\n\tx\a\b", true), "A.BAS\r\n\tx\a\b");
  EXPECT_EQ(TerminalText("\x1b[2J\x82\xC4", true), "\xE2\x86\x90[2J\xC3\xA9\xE2\x94\x80");
  // Without UTF-8: ESC shows as its arrow, 0 as a blank, 9Bh as the cent sign.
  EXPECT_EQ(TerminalText(std::string_view("\x1b]0;x\x07\0\x9B", 8), false), "<]0;x\a c");
}

// A DOS tool's "\xC9\xCD\xBB caf\x82" is the UTF-8 "╔═╗ café" wherever the
// locale is UTF-8, and its bytes exactly in a pipe where it is not.
TEST(TerminalOutputTest, ADosProgramsTextFollowsTheLocaleANativeOnesBytesStay) {
  struct Case {
    const char* name;
    ChildText kind;
    OutputTarget target;
    std::string shown;
  };
  const std::string dos = "\xC9\xCD\xBB caf\x82\r\n";
  const std::string native = "caf\xC3\xA9 \x82\r\n";
  test::ForEachRow<Case>(
      {
          {"DOS, a pipe, UTF-8", ChildText::Dos, {.utf8 = true}, "╔═╗ café\n"},
          {"DOS, a terminal, UTF-8", ChildText::Dos, {.terminal = true, .utf8 = true}, "╔═╗ café\n"},
          {"DOS, a pipe, no UTF-8", ChildText::Dos, {}, "\xC9\xCD\xBB caf\x82\n"},
          {"DOS, a terminal, no UTF-8", ChildText::Dos, {.terminal = true}, "+=+ cafe\n"},
          {"DOS, raw mode", ChildText::Dos, {.terminal = true, .utf8 = true, .raw = true},
           "╔═╗ café\r\n"},
          {"native, a pipe", ChildText::Native, {.utf8 = true}, native},
          {"native, a terminal", ChildText::Native, {.terminal = true, .utf8 = true}, native},
      },
      [&](const Case& c) {
        EXPECT_EQ(ChildOutputBytes(c.kind == ChildText::Dos ? dos : native, c.kind, c.target),
                  c.shown);
      });
}

// In a title nothing acts: BEL would end it early, ESC start a control.
TEST(TerminalOutputTest, ATitleShowsEveryByteAsItsCharacter) {
  EXPECT_EQ(TitleText("kaven 1/2 A\x07\x1b\t\x82.BAS", true),
            "kaven 1/2 A\xE2\x80\xA2\xE2\x86\x90\xE2\x97\x8B\xC3\xA9.BAS");
  EXPECT_EQ(TitleText("A\x07\x1b", false).find_first_of("\x07\x1b"), std::string::npos);
}

TEST(TerminalClockTest, AWaitLastsAsManyTicksAsAsked) {
  TerminalClock clock;
  const std::uint32_t start = clock.ticks();
  clock.waitTicks(2);
  EXPECT_GE(clock.ticks() - start, 2u);
  const std::uint32_t now = clock.ticks();
  clock.waitTicks(0);
  clock.waitTicks(-5);
  EXPECT_LE(clock.ticks() - now, 1u);  // nothing to wait for
}

}  // namespace
}  // namespace kaven::host
