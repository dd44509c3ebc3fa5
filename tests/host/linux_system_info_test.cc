// Where an installed kaven keeps its files, and where any other keeps them.
#include "host/linux_system_info.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace kaven::host {
namespace {

TEST(FindOwnFiles, AnInstalledKavenUsesTheUsersDataDirectory) {
  test::TempDir dir;
  const std::string root = dir.path().string();
  dir.write("usr/bin/kaven", "");
  dir.write("usr/share/kaven/kaven.hlp", "");
  dir.write("opt/bin/kaven", "");                // no help file beside it
  dir.write("build/kaven", "");                  // a build tree
  dir.write("build/share/kaven/kaven.hlp", "");  // ... even with a share/ of its own
  const std::string installed = root + "/usr/bin/kaven";
  const std::string help = "C:" + root + "/usr/share/kaven/";
  struct Case {
    InstallFacts facts;
    OwnFiles want;
  };
  const Case cases[] = {
      {{installed, nullptr, "/home/ann"}, {"C:/home/ann/.local/share/kaven/", help}},
      {{installed, "/data/ann", "/home/ann"}, {"C:/data/ann/kaven/", help}},
      {{installed, "/data/ann/", "/home/ann"}, {"C:/data/ann/kaven/", help}},
      {{installed, "", "/home/ann"}, {"C:/home/ann/.local/share/kaven/", help}},
      {{installed, "relative/x", "/home/ann"}, {"C:/home/ann/.local/share/kaven/", help}},
      {{installed, nullptr, nullptr}, {}},  // no directory to name: beside the program
      {{installed, nullptr, "not/absolute"}, {}},
      {{root + "/opt/bin/kaven", nullptr, "/home/ann"}, {}},
      {{root + "/build/kaven", nullptr, "/home/ann"}, {}},
      {{"", nullptr, "/home/ann"}, {}},
  };
  for (const Case& c : cases) {
    const OwnFiles got = FindOwnFiles(c.facts);
    const std::string trace = c.facts.executable + " XDG_DATA_HOME=" +
                              (c.facts.xdgDataHome ? c.facts.xdgDataHome : "(unset)");
    EXPECT_EQ(got.directory, c.want.directory) << trace;
    EXPECT_EQ(got.helpDirectory, c.want.helpDirectory) << trace;
  }
}

}  // namespace
}  // namespace kaven::host
