// Code page 437 and its glyphs on a terminal.
#include "host/cp437.h"

#include <gtest/gtest.h>

#include "support/table.h"

namespace kaven::host {
namespace {

// Pairs as in terminfo's acsc: the first character names a line-drawing glyph, the second is the
// byte sent for it. Here both are the same, and no pair names an arrow.
constexpr std::string_view kXtermAcsc = "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";

TEST(Cp437Test, SpotChecksOfTheTable) {
  struct Case {
    int code;
    char32_t unicode;
  };
  const Case cases[] = {
      {0x00, U' '},      {0x41, U'A'},      {0x7E, U'~'},      {0x7F, U'\u2302'}, {0x11, U'\u25C4'},
      {0x18, U'\u2191'}, {0x19, U'\u2193'}, {0xB0, U'\u2591'}, {0xB1, U'\u2592'}, {0xB2, U'\u2593'},
      {0xB3, U'\u2502'}, {0xC4, U'\u2500'}, {0xDA, U'\u250C'}, {0xBF, U'\u2510'}, {0xC0, U'\u2514'},
      {0xD9, U'\u2518'}, {0xC9, U'\u2554'}, {0xBC, U'\u255D'}, {0xCD, U'\u2550'}, {0xBA, U'\u2551'},
      {0xDB, U'\u2588'}, {0x82, U'\u00E9'}, {0x9C, U'\u00A3'}, {0xE1, U'\u00DF'}, {0xFF, U'\u00A0'},
  };
  test::ForEachRow(cases, [&](const Case& c) {
    EXPECT_EQ(Cp437ToUnicode(static_cast<std::uint8_t>(c.code)), c.unicode);
  });
}

TEST(Cp437Test, TheUpperHalfMapsBackFromUnicode) {
  // The counter is an int because a std::uint8_t would wrap to 0 and never reach 0x100. The round
  // trip also fails if two upper codes share a character, since one of them would come back as the
  // other.
  for (int c = 0x80; c < 0x100; ++c)
    EXPECT_EQ(UnicodeToUpperCp437(Cp437ToUnicode(static_cast<std::uint8_t>(c))), c);
  EXPECT_EQ(UnicodeToUpperCp437(U'\u20AC'), -1);  // the euro sign is not in the set
  // A is in the set, but at 0x41: the way back covers only codes from 0x80 up.
  EXPECT_EQ(UnicodeToUpperCp437(U'A'), -1);
}

TEST(Cp437Test, Utf8Encoding) {
  EXPECT_EQ(Utf8(U'A'), "A");
  // Two bytes: 0xE9 >> 6 is 3, giving 0xC3, and its low six bits 0x29 give 0xA9.
  EXPECT_EQ(Utf8(U'\u00E9'), "\xC3\xA9");
  EXPECT_EQ(Utf8(U'\u2500'), "\xE2\x94\x80");
  EXPECT_EQ(Utf8(U'\U0001F600'), "\xF0\x9F\x98\x80");
}

TEST(GlyphTableTest, Utf8GlyphsAreTheUnicodeCharacters) {
  const GlyphTable t = MakeGlyphTable(true, kXtermAcsc);
  EXPECT_EQ(t.glyph[0xC4].bytes, "\xE2\x94\x80");
  EXPECT_FALSE(t.glyph[0xC4].alternate);
  // Code 0 becomes a blank, so no NUL byte goes to the terminal.
  EXPECT_EQ(t.glyph[0].bytes, " ");
  EXPECT_EQ(t.glyph['x'].bytes, "x");
}

TEST(GlyphTableTest, WithoutUnicodeLinesComeFromTheAlternateSetAndTheRestIsAscii) {
  const GlyphTable t = MakeGlyphTable(false, kXtermAcsc);
  EXPECT_TRUE(t.glyph[0xC4].alternate);
  EXPECT_EQ(t.glyph[0xC4].bytes, "q");
  EXPECT_EQ(t.glyph[0xBA].bytes, "x");  // double lines drawn single
  EXPECT_EQ(t.glyph[0xB1].bytes, "a");
  // xterm's set has no arrows: the stand-in is ASCII.
  EXPECT_FALSE(t.glyph[0x18].alternate);
  EXPECT_EQ(t.glyph[0x18].bytes, "^");
  EXPECT_EQ(t.glyph[0x11].bytes, "<");
  // A terminal without an alternate set gets ASCII for everything.
  const GlyphTable plain = MakeGlyphTable(false, "");
  EXPECT_EQ(plain.glyph[0xC4].bytes, "-");
  EXPECT_EQ(plain.glyph[0xDA].bytes, "+");
  for (int c = 0; c < 256; ++c) {
    for (const GlyphTable* table : {&t, &plain}) {
      const std::string& b = table->glyph[c].bytes;
      // This must stop the test, as b[0] below needs a byte to look at.
      ASSERT_EQ(b.size(), 1u) << c;
      EXPECT_TRUE(b[0] >= 0x20 && b[0] < 0x7F) << "code " << c << " sends a control byte";
    }
  }
}

}  // namespace
}  // namespace kaven::host
