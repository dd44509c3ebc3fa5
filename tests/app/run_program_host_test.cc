// Running a child through the real file layer and the real runner.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/run_program.h"
#include "support/headless_app.h"
#include "support/real_programs.h"
#include "support/temp_dir.h"

namespace kaven {
namespace {

// The real file layer and the real runner: a DOS name in other case and with
// backslashes starts the program file, relative names from the current
// directory.
TEST(RunProgram, ADosNameStartsTheHostProgramFile) {
  test::TempDir dir;
  dir.write("tools/report.sh",
            "#!/bin/sh\n{ printf '%s:' \"$0\"; for a; do printf '[%s]' \"$a\"; done; } > '" +
                (dir.path() / "args").string() + "'\nexit \"$1\"\n");
  std::filesystem::permissions(dir.path() / "tools/report.sh", std::filesystem::perms::owner_all);
  test::RealPrograms real;
  test::HeadlessApp headless(real.files, real.programs);
  App& app = headless.app;
  const std::string full = (dir.path() / "tools/report.sh").string();

  EXPECT_EQ(RunProgram(app, "C:" + dir.path().string() + "\\TOOLS\\REPORT.SH 7 C:\\SRC\\A.BAS;"),
            7);
  EXPECT_EQ(dir.read("args"), full + ":[7][C:\\SRC\\A.BAS;]");
  {
    const test::ChangeDir into(dir.path());
    EXPECT_EQ(RunProgram(app, "Tools\\Report.sh 0"), 0);
    EXPECT_EQ(dir.read("args"), full + ":[0]");
    EXPECT_EQ(RunProgram(app, "TOOLS\\REPORT 0"), -1);  // no default extension
    EXPECT_EQ(RunProgram(app, "REPORT.SH 0"), -1);      // no search path
  }
  EXPECT_EQ(headless.display.children, 4);
}

}  // namespace
}  // namespace kaven
