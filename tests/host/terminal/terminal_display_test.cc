// The notice of a terminal too small for kaven's page.
#include "host/terminal/terminal_display.h"

#include <gtest/gtest.h>

#include "support/table.h"

namespace kaven::host {
namespace {

TEST(NoticeLines, EachLineFitsTheTerminalAndNoSizeIsBroken) {
  struct Case {
    int cols, rows;
    std::vector<std::string> want;
  };
  test::ForEachRow<Case>(
      {
          {60,
           20,
           {"kaven needs a terminal of at least 80 x 25;", "this one is 60 x 20.",
            "Esc, Ctrl+C or q ends kaven."}},
          {24,
           10,
           {"kaven needs a terminal", "of at least 80 x 25;", "this one is 24 x 10.",
            "Esc, Ctrl+C or q ends", "kaven."}},
          // Too few rows for every line: the ones that tell how to leave
          // stay whole and last, in place of the others.
          {20,
           5,
           {"kaven needs a", "terminal of at least", "80 x 25;", "Esc, Ctrl+C or q",
            "ends kaven."}},
          {12, 2, {"Esc, Ctrl+C", "or q ends"}},
          {5, 1, {"Esc,"}},
      },
      [](const Case& c) {
        EXPECT_EQ(NoticeLines({80, 25}, c.cols, c.rows), c.want);
      });
}

}  // namespace
}  // namespace kaven::host
