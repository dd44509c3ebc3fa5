// What "kaven --help", "kaven -h" and "kaven --version" print.
#include "frontend/usage.h"

#include <gtest/gtest.h>

#include "frontend/command_line.h"

namespace kaven {
namespace {

TEST(UsageTest, DashHIsHelpAndNamesTheDirectoryInUse) {
  const std::string help = InfoText("--help", "/home/ann/.local/share/kaven/");
  EXPECT_EQ(InfoText("-h", "/home/ann/.local/share/kaven/"), help);
  EXPECT_TRUE(help.starts_with(std::string(kUsage))) << help;
  EXPECT_TRUE(help.ends_with("now: /home/ann/.local/share/kaven/\n")) << help;
  EXPECT_NE(help.find("-h, --help"), std::string::npos);
  EXPECT_EQ(InfoText("--version", "/x/"), "kaven " KAVEN_VERSION "\n");
  // Anything else is the command tail, whose usage line stays as it is.
  for (const char* other : {"-H", "-help", "--h", "-hx", "/h", "/?", "", "-"})
    EXPECT_EQ(InfoText(other, "/x/"), "") << other;
}

// --no-mouse may stand anywhere; everything else stays, in its order, for
// the command tail and --help.
TEST(UsageTest, NoMouseIsTakenFromAnywhereOnTheCommandLine) {
  struct Case {
    std::vector<std::string> words, kept;
    bool noMouse;
  };
  const Case cases[] = {
      {{}, {}, false},
      {{"/Q", "/L", "proj"}, {"/Q", "/L", "proj"}, false},
      {{"--no-mouse"}, {}, true},
      {{"--no-mouse", "--help"}, {"--help"}, true},
      {{"/L", "--no-mouse", "proj"}, {"/L", "proj"}, true},
      {{"/Q", "--no-mouse", "--no-mouse"}, {"/Q"}, true},
      {{"--NO-MOUSE", "-no-mouse", "--no-mouse=1"}, {"--NO-MOUSE", "-no-mouse", "--no-mouse=1"}, false},
  };
  for (const Case& c : cases) {
    const Arguments args = TakeGnuSwitches(c.words);
    EXPECT_EQ(args.words, c.kept);
    EXPECT_EQ(args.noMouse, c.noMouse);
  }
  EXPECT_NE(InfoText("--help", "/x/").find("  --no-mouse "), std::string::npos);
}

}  // namespace
}  // namespace kaven
