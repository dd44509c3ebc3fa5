// A child's piped output shown as the terminal would have shown it, and the
// terminal's title while a build runs.
#include "builder/build_screens.h"

#include <gtest/gtest.h>

#include "build_fixture.h"
#include "console/screen.h"
#include "support/test_console.h"

namespace kaven {
namespace {

TEST(ShowChildOutput, OnThePageAsATerminalOnStandardOutputAsItsKindOfText) {
  const std::string text = "a\tb\nc\r\n\tx\tyz\nend";
  test::HeadlessConsole h;
  SetTextMode(h.con, 80, 25);
  ClearScreen(h.con);
  ShowChildOutput(h.con, text, host::ChildText::Dos);
  EXPECT_EQ(test::RowText(h.con, 1, 1, 10), "a       b ");
  EXPECT_EQ(test::RowText(h.con, 2, 1, 2), "c ");
  EXPECT_EQ(test::RowText(h.con, 3, 1, 20), "        x       yz  ");
  EXPECT_EQ(test::RowText(h.con, 4, 1, 4), "end ");

  test::HeadlessConsole batch;
  ShowChildOutput(batch.con, text, host::ChildText::Native);
  ShowChildOutput(batch.con, "dos", host::ChildText::Dos);
  EXPECT_EQ(batch.out.text, text + "dos");
  EXPECT_EQ(batch.out.dosOutput, "dos");
}

struct TitleTest : test::BuildFixture {
  TitleTest() {
    dir.write("SRC/PROG.MAK", "PROG.BAS\r\nlib\\util.bas\r\n");
    dir.write("lib/util.bas", "util\r\n");
  }
  using Titles = std::vector<std::string>;
  // The titles of a build in which both modules compile.
  Titles TitlesOf(const std::function<void()>& build) {
    for (const char* object : {"PROG.OBJ", "util.bas.OBJ"})
      std::filesystem::remove(dir.path() / object);
    h.display.titles.clear();
    build();
    return h.display.titles;
  }
};

// Each compile by its place among them and its name without a directory,
// then the link; whichever way the build ends, the title comes back.
TEST_F(TitleTest, TheTitleTellsEachCompileOfHowManyThenTheLinkAndComesBack) {
  OnMainScreen();
  EXPECT_EQ(TitlesOf([this] { Build(); }),
            (Titles{"kaven 1/2 PROG.BAS", "kaven 2/2 UTIL.BAS", "kaven linking", ""}));
  tools.compileRules = {{"util", 1}};
  EXPECT_EQ(TitlesOf([this] { Build(); }),
            (Titles{"kaven 1/2 PROG.BAS", "kaven 2/2 UTIL.BAS", ""}));
  EXPECT_EQ(TitlesOf([this] { BatchBuild(); }),
            (Titles{"kaven 1/2 PROG.BAS", "kaven 2/2 UTIL.BAS", ""}));
}

}  // namespace
}  // namespace kaven
