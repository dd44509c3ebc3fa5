// A child's piped output shown as the terminal would have shown it.
#include "builder/build_screens.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace kaven
