// The demo project as scripts/demo-setup lays it out, built by the real
// kaven program in batch mode with the sample compiler and linker.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/captured_run.h"
#include "support/temp_dir.h"

namespace kaven {
namespace {

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  // The search resumes one character after each hit, so overlapping hits count too: "aa" is found
  // twice in "aaa", at 0 and at 1.
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

struct Demo {
  test::TempDir dir;
  // Initialised from dir, which must therefore stay declared above it.
  std::filesystem::path demo = dir.path() / "demo";

  // Must succeed before build(), which starts the kaven program inside the directory this script
  // fills.
  test::CapturedRun setUp() {
    return test::RunIn(dir.path(), "/bin/bash",
                       std::string(KAVEN_SOURCE_DIR) + "/scripts/demo-setup " + demo.string() +
                           " " + KAVEN_BUILD_DIR);
  }
  test::CapturedRun build() { return test::RunIn(demo, (demo / "kaven").string(), "/C linker"); }
  std::string read(const std::string& name) const { return dir.read("demo/" + name); }
};

TEST(DemoProject, TheDefaultDataFileBuildsTheDemoProgram) {
  Demo d;
  const test::CapturedRun setup = d.setUp();
  ASSERT_EQ(setup.status, 0) << setup.output;
  const std::string settings = d.read("linker.lnk");
  ASSERT_EQ(settings.size(), 585u);
  // The 585 bytes make 13 stretches of 45. The one at index 11 starts at byte 495 and holds "DEMO"
  // padded with 41 blanks to the full 45.
  EXPECT_EQ(settings.substr(11 * 45, 45), "DEMO" + std::string(41, ' '));

  const test::CapturedRun run = d.build();
  EXPECT_EQ(run.status, 0) << run.output;
  // One name line for each of the four objects linked below.
  EXPECT_EQ(Count(run.output, "Module name: "), 4) << run.output;
  EXPECT_NE(run.output.find("kaven's sample linker"), std::string::npos);
  EXPECT_NE(d.read("DEMO.EXE").find("Objects: DEMO.OBJ GREET.OBJ SQUARES.OBJ BANNER.OBJ\r\n"),
            std::string::npos)
      << run.output;
}

TEST(DemoProject, ARefusedLineFailsTheBatchBuildAtItsModule) {
  Demo d;
  ASSERT_EQ(d.setUp().status, 0);
  std::ofstream(d.demo / "SRC/GREET.BAS", std::ios::app | std::ios::binary) << "! oops\r\n";
  const test::CapturedRun run = d.build();
  EXPECT_EQ(run.status, 50);
  EXPECT_NE(run.output.find("GREET.BAS(8) : error: line refused: ! oops"), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("Errors in "), std::string::npos);
  EXPECT_FALSE(d.dir.exists("demo/DEMO.EXE"));
}

}  // namespace
}  // namespace kaven
