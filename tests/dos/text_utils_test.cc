// Blank and NUL as fill, trimming, replacing, wildcard counting and finding,
// block copies, shifts and case.
#include "dos/text_utils.h"

#include <gtest/gtest.h>

#include <array>

#include "support/table.h"

namespace kaven {
namespace {

using namespace std::string_literals;

// Checks helpers for text and raw bytes that need no disk and no dos state, with tables of cases
// run through ForEachRow. Blank and NUL both count as fill, while a tab does not. In patterns "?"
// stands for any one character, and positions found are counted from 1 with 0 for none. The s
// suffix matters where a literal holds NULs: it keeps the full length, which a plain C string
// would lose at the first NUL.
TEST(TextUtils, BlankAndTrim) {
  test::ForEachRow<std::string>({""s, "   "s, " \0 "s, "\0\0"s, std::string(45, ' ')},
                                [](const std::string& s) { EXPECT_TRUE(IsBlank(s)); });
  test::ForEachRow<std::string>({" a"s, "\t"s, "\0x"s},
                                [](const std::string& s) { EXPECT_FALSE(IsBlank(s)); });
  EXPECT_EQ(Trim("  AB\0 "s), "AB");
  EXPECT_EQ(Trim("\0 A B \0\0"s), "A B");
  EXPECT_EQ(Trim(" \0 "s), "");
  EXPECT_EQ(Trim("\tA\t"), "\tA\t");  // only blanks and NULs
}

TEST(TextUtils, ReplaceChar) {
  struct Case {
    std::string s, from, to, want;
  };
  // An empty from or to changes nothing. With ",;" as from, single commas are still replaced, so
  // from is not looked for as a whole.
  const Case cases[] = {{"A,B", ",", ";", "A;B"},
                        {"A,B", "", ";", "A,B"},
                        {"A,B", ",", "", "A,B"},
                        {"", ",", ";", ""},
                        {"a,,b,", ",;", ";,", "a;;b;"}};
  test::ForEachRow(cases, [](Case c) {
    ReplaceChar(c.s, c.from, c.to);
    EXPECT_EQ(c.s, c.want);
  });
}

TEST(TextUtils, CountOccurrencesWithTheWildcard) {
  struct Case {
    std::string_view text, pattern;
    int want;
  };
  // Matches do not overlap: after one, the search goes on behind it. "AAAA" holds "AA" twice, not
  // three times, and "A?A" once, as a single A is left over.
  const Case cases[] = {{"AAAA", "AA", 2},  {"AAAA", "A?A", 1}, {"A,B;C", ";", 1},
                        {"", "A", 0},       {"ABC", "", 0},     {"AB", "ABC", 0},
                        {"a+b+c", "?+", 2}, {"AAA", "??", 1}};
  test::ForEachRow(cases,
                   [&](const Case& c) { EXPECT_EQ(CountOccurrences(c.text, c.pattern), c.want); });
}

TEST(TextUtils, FindLastWithTheWildcard) {
  struct Case {
    int start;
    std::string_view text, pattern;
    int want;
  };
  // The start limits where a match may begin, not where it ends: ".BAS" at 4 is found from 4 but
  // not from 3. A start of -1 searches the whole text and 100 is cut to its length, while 0 and -7
  // find nothing.
  const Case cases[] = {{-1, "C:\\DIR\\FILE", "\\", 7},
                        {6, "C:\\DIR\\FILE", "\\", 3},
                        {-1, "C:\\DIR\\FILE", "X", 0},
                        {-1, "ABC.BAS", ".BAS", 4},
                        {3, "ABC.BAS", ".BAS", 0},
                        {4, "ABC.BAS", ".BAS", 4},
                        {100, "ABC.BAS", ".B?S", 4},
                        {0, "ABC", "A", 0},
                        {1, "ABC", "A", 1},
                        {-1, "AB", "ABC", 0},
                        {-1, "ABC", "", 0},
                        {-7, "ABC", "A", 0},
                        {-1, "A.B.C", "?.", 3}};
  test::ForEachRow(cases,
                   [&](const Case& c) { EXPECT_EQ(FindLast(c.start, c.text, c.pattern), c.want); });
}

TEST(TextUtils, BlockCopyByElementType) {
  const std::array<char, 16> from = {'0', '1', '2', '3', '4', '5', '6', '7',
                                     '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
  struct Case {
    int type, count;
    size_t bytes;
  };
  // Types -1 to -4 take 2, 4, 4 and 8 bytes an element, and a positive type is the element size
  // itself: 5 times 2 is 10. Other types and counts below 1 copy nothing.
  const Case cases[] = {{-1, 3, 6}, {-2, 2, 8}, {-3, 1, 4}, {-4, 2, 16}, {5, 2, 10},
                        {0, 4, 0},  {-5, 4, 0}, {-1, 0, 0}, {2, -3, 0}};
  test::ForEachRow(cases, [&](const Case& c) {
    std::array<char, 16> to;
    to.fill('.');
    BlockCopy(from.data(), to.data(), c.type, c.count);
    EXPECT_EQ(std::string(to.data(), 16),
              std::string(from.data(), c.bytes) + std::string(16 - c.bytes, '.'));
  });
}

TEST(TextUtils, ShiftRightWithoutSign) {
  struct Case {
    std::int32_t value;
    int n;
    std::int32_t want;
  };
  // The value is cut to its low 16 bits before shifting, so -1 becomes 0xFFFF even for a shift of
  // 0. A negative shift leaves it as it was.
  const Case cases[] = {{0x4100, 8, 0x41}, {-1, 8, 0xFF},   {0x8000, 15, 1},
                        {-1, 0, 0xFFFF},   {0x1234, 16, 0}, {0x1234, -1, 0x1234}};
  test::ForEachRow(cases, [](const Case& c) {
    std::int32_t v = c.value;
    ShiftRight(v, c.n);
    EXPECT_EQ(v, c.want);
  });
}

TEST(TextUtils, CaseOfLettersOnly) {
  EXPECT_EQ(UpperCase("c:\\src\\prog.bas \x81\xe4z"), "C:\\SRC\\PROG.BAS \x81\xe4Z");
  // The signs @ [ ` { lie just outside the letter ranges and would expose a bound that is off by
  // one.
  EXPECT_EQ(LowerCase("EDIT.EXE @[`{\x8e"), "edit.exe @[`{\x8e");
}

}  // namespace
}  // namespace kaven
