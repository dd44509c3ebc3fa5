// A variable's command split into words as a shell splits it, and nothing
// where a shell would refuse it.
#include "programs/shell_words.h"

#include <gtest/gtest.h>

#include "support/table.h"

namespace kaven::programs {
namespace {

using Words = std::vector<std::string>;

// Within double quotes a backslash goes away only before a character it can protect, such as a
// quote or $, so \q keeps both characters. Before a line end it vanishes together with the line
// end: -f, backslash, newline, oo gives -foo.
TEST(ShellWords, SplitAsAShellSplitsASimpleCommand) {
  struct Case {
    const char* name;
    std::string text;
    Words words;
  };
  test::ForEachRow<Case>(
      {
          {"blanks, tabs and line ends", "  code\t-w\n--new ", {"code", "-w", "--new"}},
          {"nothing", " \t", {}},
          {"single quotes keep all", "'/opt/My Ed/ed' '-a \"b\" \\c'", {"/opt/My Ed/ed", "-a \"b\" \\c"}},
          {"double quotes", R"("/opt/My Ed/ed" "a \"b\" \$x \q")", {"/opt/My Ed/ed", R"(a "b" $x \q)"}},
          {"quotes within a word", R"(--title="My Ed"'s' x'')", {"--title=My Eds", "x"}},
          {"an empty quoted word", "ed ''", {"ed", ""}},
          {"a backslash keeps one character", R"(My\ Ed \\ \')", {"My Ed", "\\", "'"}},
          {"a backslash joins lines", "emacs \\\n-nw -f\\\noo", {"emacs", "-nw", "-foo"}},
          {"nothing expanded", "$HOME/ed ~/x *.bas", {"$HOME/ed", "~/x", "*.bas"}},
      },
      [](const Case& c) {
        const std::optional<Words> words = ShellWords(c.text);
        // Blank text is a command of no words, an empty list; an optional without a value is kept
        // for text that a shell refuses.
        ASSERT_TRUE(words.has_value());
        EXPECT_EQ(*words, c.words);
      });
}

// In the second text the backslash protects the last quote, so the opening one is never closed.
TEST(ShellWords, AnOpenQuoteOrATrailingBackslashIsNoCommand) {
  for (const std::string text : {"ed 'x", "ed \"x\\\"", "ed \\"})
    EXPECT_FALSE(ShellWords(text).has_value()) << text;
}

}  // namespace
}  // namespace kaven::programs
