// What the front end makes of a build's result: the end of kaven's work,
// the exit code of an unattended build, the main screen drawn anew.
#include "frontend/build_outcome.h"

#include <gtest/gtest.h>

#include <optional>

#include "app/main_screen.h"
#include "app/program_end.h"
#include "console/screen.h"
#include "support/table.h"
#include "support/test_app.h"

namespace kaven {
namespace {

struct OutcomeCase {
  BuildResult result;
  std::optional<int> exitCode;  // unattended; none when the build returned
  bool done;                    // the main loop ends
  bool redrawn;                 // on the screen, the main screen drawn anew
};

// The build itself tells nothing here: only its result counts.
TEST(BuildOutcomeTest, TheResultDecidesTheExitCodeTheEndAndTheRedraw) {
  const OutcomeCase cases[] = {
      {BuildResult::Built, std::nullopt, true, false},
      {BuildResult::CompiledOnly, std::nullopt, true, false},
      {BuildResult::Refused, 50, false, false},
      {BuildResult::Failed, 50, false, true},
      {BuildResult::Interrupted, 50, false, true},
  };
  test::ForEachRow(cases, [](const OutcomeCase& c) {
    const BuildSteps steps = [&c](BuildReport&) { return c.result; };
    test::TestApp batch;
    batch.app.options.batch = true;
    std::optional<int> exitCode;
    try {
      EXPECT_TRUE(BuildAndDecide(batch.app, steps));
    } catch (const ProgramEnd& end) {
      exitCode = end.exitCode;
    }
    EXPECT_EQ(exitCode, c.exitCode);
    EXPECT_EQ(batch.out.text, "");

    test::TestApp screen;
    SetTextMode(screen.con(), 80, 25);
    EXPECT_EQ(BuildAndDecide(screen.app, steps), c.done);
    EXPECT_EQ(test::RowText(screen.con(), 1, 22, 20) == "Morvath Version 1.22", c.redrawn);
  });
}

}  // namespace
}  // namespace kaven
