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
  EXPECT_NE(help.find("--data-dir DIR"), std::string::npos);
  EXPECT_EQ(InfoText("--version", "/x/"), "kaven " KAVEN_VERSION "\n");
  // Anything else is the command tail, whose usage line stays as it is.
  for (const char* other : {"-H", "-help", "--h", "-hx", "/h", "/?", "", "-"})
    EXPECT_EQ(InfoText(other, "/x/"), "") << other;
}

}  // namespace
}  // namespace kaven
