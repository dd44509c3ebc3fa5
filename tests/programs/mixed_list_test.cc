// A list of DOS and native programs runs stretch by stretch: the native
// stretch after a DOS one starts only once every DOS command has ended.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "programs/dos_run.h"
#include "support/heard_run.h"
#include "support/real_programs.h"
#include "support/search_path.h"
#include "support/temp_dir.h"

namespace kaven::programs {
namespace {

// Wants every further command whatever the status, as a caller that leaves
// the deciding to the run may.
struct WantsAll : test::HeardRun {
  bool ended(std::size_t i, int status) override {
    HeardRun::ended(i, status);
    return true;
  }
};

TEST(MixedList, ADosStretchThatRanOnlyInPartStartsNoNativeStretchAfterIt) {
  test::TempDir dir;  // no DOSBox in it: the DOS stretch is refused at its first command
  test::SearchPath path(dir.path().string());
  test::RealPrograms real;
  const std::vector<Command> commands = {
      {"/A.EXE", {}}, {"/B.EXE", {}}, {"/bin/true", {}, true}};
  std::vector<std::string> natives;
  WantsAll heard;
  RunMixedList(
      real.machine, commands, {true, true, false}, RunOptions{}, heard,
      [&](std::span<const Command> stretch, RunObserver&) {
        for (const Command& c : stretch) natives.push_back(c.program);
      },
      DosRunOptions{.dosbox = "", .tempRoot = dir.path().string()});
  EXPECT_EQ(heard.events, test::Events({"start 0", "end 0 -1"}));
  EXPECT_TRUE(natives.empty()) << "the native stretch started after " << natives.size();
}

}  // namespace
}  // namespace kaven::programs
