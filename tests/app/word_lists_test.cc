// Counting separators, splitting texts into words, and the blank test of all
// settings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/word_lists.h"
#include "support/table.h"

namespace kaven {
namespace {

TEST(WordListTest, CountSeparators) {
  struct Case {
    std::string text, separators;
    int count;
  };
  // Texts and separator sets holding NULs are built with an explicit length, since a plain literal
  // would end at its first NUL. The eleven characters of "LIB1 LIB2\0\0" hold one blank and two
  // NULs, hence 3.
  const Case cases[] = {
      {"/C MY-PROJ", " ,;:-", 2},
      {"", " ,;:-", 0},
      {"abc", "", 0},
      {"a,b;c:d-e f", " ,;:-", 5},
      {std::string("LIB1 LIB2\0\0", 11), std::string(" \0", 2), 3},
      {"a?b", "?", 1},  // a question mark is a character like any other
  };
  test::ForEachRow(
      cases, [&](const Case& c) { EXPECT_EQ(CountSeparators(c.text, c.separators), c.count); });
}

TEST(WordListTest, SplitWords) {
  struct Case {
    std::string text, separators;
    std::vector<std::string> words;
  };
  // Each separator ends a word, so neighbouring, leading or trailing ones yield empty words: "A
  // B" has two blanks and gives "A", "" and "B".
  const Case cases[] = {
      {"A  B", " ", {"A", "", "B"}},
      {"A ", " ", {"A", ""}},
      {"", " ", {""}},
      {" A", " ", {"", "A"}},
      {"/C MY-PROJ", " ", {"/C", "MY-PROJ"}},
      {"a,b c", ", ", {"a", "b", "c"}},
      {std::string("X.LIB\0Y", 7), std::string(" \0", 2), {"X.LIB", "Y"}},
  };
  test::ForEachRow(cases, [&](const Case& c) {
    // Two spare entries show whether anything past the last word is touched.
    std::vector<std::string> words(c.words.size() + 2, "old");
    SplitWords(c.text, c.separators, words);
    std::vector<std::string> expected = c.words;
    expected.insert(expected.end(), {"old", "old"});  // entries beyond are left alone
    EXPECT_EQ(words, expected);
    // The separator count plus one is the room a list needs for every word, empty ones included.
    EXPECT_EQ(CountSeparators(c.text, c.separators) + 1, static_cast<int>(c.words.size()));
  });
}

TEST(WordListTest, SplitWordsNeverWritesPastTheList) {
  std::vector<std::string> words(2, "old");
  SplitWords("a b c d", " ", words);
  EXPECT_EQ(words, (std::vector<std::string>{"a", "b"}));
  // A list without entries stays empty: its size is the limit, and it is not grown.
  std::vector<std::string> none;
  SplitWords("a b", " ", none);
  EXPECT_TRUE(none.empty());
}

TEST(WordListTest, AllSettingsBlank) {
  ProjectData project;
  EXPECT_TRUE(AllSettingsBlank(project));
  project[Libraries].assign(std::string(10, '\0'));
  EXPECT_TRUE(AllSettingsBlank(project));
  // A fresh project each round leaves one setting filled, so a setting the test skipped would show
  // up by its number.
  for (int no = 1; no <= kSettingCount; ++no) {
    ProjectData one;
    one[no].assign("   x");
    EXPECT_FALSE(AllSettingsBlank(one)) << no;
  }
}

}  // namespace
}  // namespace kaven
