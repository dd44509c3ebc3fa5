// A command's words: as one DOS tail, as a native argument vector, and as
// a command line's text gives them.
#include "programs/program_runner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/table.h"

namespace kaven::programs {
namespace {

using Args = std::vector<std::string>;

TEST(CommandWords, NativeArgumentsKeepAPathWholeAndSplitTextAtBlanks) {
  struct Row {
    const char* name;
    std::vector<Word> words;
    Args arguments;
  };
  test::ForEachRow<Row>(
      {
          {"none", {}, {}},
          {"module and switches",
           {{"C:\\SRC\\PROG.BAS", true}, {"/O /E;"}},
           {"C:\\SRC\\PROG.BAS/O", "/E;"}},
          {"a blank in the path",
           {{"C:\\My Game\\SRC\\PROG.BAS", true}, {";"}},
           {"C:\\My Game\\SRC\\PROG.BAS;"}},
          {"text around a path", {{"x "}, {"A B", true}, {" y\tz  "}}, {"x", "A B", "y", "z"}},
          {"text glued to a path", {{"@"}, {"A B", true}}, {"@A B"}},
          {"a NUL separates, also in a path",
           {{std::string("a\0b", 3)}, {std::string("P\0Q", 3), true}},
           {"a", "bP", "Q"}},
      },
      [](const Row& row) {
        EXPECT_EQ(ArgumentsOf(row.words), row.arguments);
        std::string tail;
        for (const Word& word : row.words) tail += word.text;
        EXPECT_EQ((Command{"p", row.words}.tail()), tail);
      });
}

// A command line's text: the pieces that look like DOS paths are path
// words, and the words give the text back unchanged.
TEST(CommandWords, TextOfACommandLineMarksWhatLooksLikeAPath) {
  struct Row {
    const char* text;
    std::vector<std::string> paths;
  };
  test::ForEachRow<Row>({{"", {}},
                         {"@linktemp", {}},
                         {"C:\\SRC\\PROG.BAS/O /E;", {"C:\\SRC\\PROG.BAS"}},
                         {"PROG.BAS,LIB\\X.LIB D:Y", {"LIB\\X.LIB", "D:Y"}},
                         {"7 and  more", {}}},
                        [](const Row& row) {
                          const std::vector<Word> words = WordsOfText(row.text);
                          std::vector<std::string> paths;
                          for (const Word& word : words)
                            if (word.isPath) paths.push_back(word.text);
                          EXPECT_EQ(paths, row.paths);
                          EXPECT_EQ((Command{"p", words}.tail()), row.text);
                        });
}

}  // namespace
}  // namespace kaven::programs
