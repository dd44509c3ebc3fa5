// The GNU-style options beside the DOS command line.
#include "frontend/long_options.h"

#include <gtest/gtest.h>

#include "support/table.h"

namespace kaven {
namespace {

using Words = std::vector<std::string>;

// Each row's words are split by TakeLongOptions into a directory and the rest, which CommandTail
// joins with blanks; when the option is repeated the last one counts, so a and then b gives b.
TEST(LongOptionsTest, DataDirIsTakenAnywhereAndTheRestMakesTheTail) {
  struct Case {
    Words arguments;
    std::string dataDirectory;
    std::string tail;
    bool wrong = false;
  };
  test::ForEachRow<Case>(
      {
          {{"/C", "PROJ"}, "", "/C PROJ"},
          {{"--data-dir", "ci", "/C", "PROJ"}, "ci", "/C PROJ"},
          {{"/C", "PROJ", "--data-dir=ci/data"}, "ci/data", "/C PROJ"},
          {{"--data-dir", "a", "/q", "--data-dir", "b"}, "b", "/q"},
          {{"--data-dir", "--help"}, "--help", ""},  // the next argument, whatever it is
          {{"/R", "--data-dir"}, "", "/R", true},
          {{"--data-dir="}, "", "", true},
          {{"--data-directory", "x"}, "", "--data-directory x"},  // no option of kaven's
      },
      [](const Case& c) {
        const LongOptions options = TakeLongOptions(c.arguments);
        EXPECT_EQ(options.dataDirectory, c.dataDirectory);
        EXPECT_EQ(CommandTail(options.rest), c.tail);
        // Only the presence of an error is compared, not its wording. The two checks above hold
        // for wrong rows too: "/R --data-dir" still leaves the tail "/R" and an empty directory.
        EXPECT_EQ(options.error.empty(), !c.wrong) << options.error;
      });
}

}  // namespace
}  // namespace kaven
