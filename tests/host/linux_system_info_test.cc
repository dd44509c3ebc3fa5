// Where an installed kaven keeps its files, and where any other keeps them.
#include "host/linux_system_info.h"

#include <gtest/gtest.h>

#include "support/table.h"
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
  test::ForEachRow<Case>(
      {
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
      },
      [](const Case& c) {
        const OwnFiles got = FindOwnFiles(c.facts);
        EXPECT_EQ(got.directory, c.want.directory);
        EXPECT_EQ(got.helpDirectory, c.want.helpDirectory);
      });
}

}  // namespace
}  // namespace kaven::host
