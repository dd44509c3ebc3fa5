// Which terminals are asked for mouse reports.
#include "host/terminal/terminal_caps.h"

#include <gtest/gtest.h>

#include "support/table.h"

namespace kaven::host {
namespace {

TEST(ReportsMouse, ByTheFamilyOfTheTerminalsName) {
  struct Case {
    const char* term;
    bool reports;
  };
  test::ForEachRow<Case>(
      {
          {"xterm", true},         {"xterm-256color", true}, {"xterm-kitty", true},
          {"tmux-256color", true}, {"screen", true},         {"screen.xterm-256color", true},
          {"vte-256color", true},  {"foot", true},           {"alacritty", true},
          {"st-256color", true},   {"linux", false},         {"vt100", false},
          {"vt220", false},        {"dumb", false},          {"", false},
          {"ansi", false},         {"xtermish", false},      {"stupid", false},
      },
      [](const Case& c) { EXPECT_EQ(ReportsMouse(c.term, AnsiCaps()), c.reports) << c.term; });
}

// An entry that names the SGR mouse form counts whatever the name; the
// Linux console's entry has a mouse key of the older form only.
TEST(ReportsMouse, ByTheTerminfoEntry) {
  TerminalCaps caps = AnsiCaps();
  caps.sgrMouse = true;
  EXPECT_TRUE(ReportsMouse("my-own-terminal", caps));
  TerminalCaps xterm;
  if (ReadTerminfo("xterm", xterm)) {
    EXPECT_TRUE(xterm.sgrMouse);
  }
  TerminalCaps linux;
  if (!ReadTerminfo("linux", linux)) GTEST_SKIP() << "no terminfo entry for linux";
  EXPECT_FALSE(linux.sgrMouse);
  EXPECT_FALSE(ReportsMouse("linux", linux));
}

}  // namespace
}  // namespace kaven::host
