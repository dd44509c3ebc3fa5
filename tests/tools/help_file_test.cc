// kaven's help file: the cruncher, the page sources of data/help and their
// round trip through the image decoder and back into sources.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "appearance/help_viewer.h"
#include "dos/uncrunch.h"
#include "help/help_crunch.h"
#include "help/help_source.h"
#include "host/files/posix_file_system.h"
#include "support/table.h"
#include "support/temp_dir.h"
#include "support/test_app.h"

namespace kaven {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Cells = std::vector<std::uint16_t>;

std::string ReadWhole(const std::string& name) {
  // A file that does not open fails the test under its name, but the caller still goes on, with no
  // bytes.
  std::ifstream in(name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string AsText(const Bytes& bytes) { return {bytes.begin(), bytes.end()}; }

// The cells of an image file as kaven decodes it: as many as come out,
// seen against a filling that no decoded cell here has.
Cells Decode(const Bytes& image, size_t room) {
  test::TempDir dir;
  dir.write("image", AsText(image));
  host::PosixFileSystem files;
  host::FixedSystem system;
  Dos dos(files, system);
  // Trailing cells of this value are taken off as never written, so an image whose last cell
  // really is 0xEEEE would come out short. The callers leave room for four cells more than they
  // expect; a decoder that writes too many then gives a longer result instead of a matching one.
  constexpr std::uint16_t kUnfilled = 0xEEEE;
  Cells cells(room, kUnfilled);
  Uncrunch(dos, cells, dir.dos() + "image");
  EXPECT_EQ(dos.error, 0);
  while (!cells.empty() && cells.back() == kUnfilled) cells.pop_back();
  return cells;
}

TEST(CrunchCellsTest, SmallestStreams) {
  struct Case {
    const char* name;
    Cells cells;
    Bytes bytes;
  };
  // Words are stored low byte first. The first cell stands whole: 0x1F41 is 41 1F. Characters that
  // keep the attribute follow two to a word, the earlier one in the high byte, so 42 then 43 is
  // the word 0x4243, stored as 43 42. A word of 0 announces a full cell, as in 00 00 20 4E for
  // 0x4E20. A stream that ends in a pair has one more word of 0 behind it; one that ends in a full
  // cell has none.
  const Case cases[] = {
      {"no cells", {}, {}},
      {"one cell is its full cell", {0x1F41}, {0x41, 0x1F}},
      {"a pair needs a word after it",
       {0x1F41, 0x1F42, 0x1F43},
       {0x41, 0x1F, 0x43, 0x42, 0x00, 0x00}},
      {"an odd run ends in a pair of one", {0x1F41, 0x1F42}, {0x41, 0x1F, 0x00, 0x42, 0x00, 0x00}},
      {"a change of attribute: escape and full cell, decoded as the last word",
       {0x1F41, 0x4E20},
       {0x41, 0x1F, 0x00, 0x00, 0x20, 0x4E}},
      {"character 0 only through a full cell, even in the same attribute",
       {0x1F41, 0x1F00, 0x1F42},
       {0x41, 0x1F, 0x00, 0x00, 0x00, 0x1F, 0x00, 0x42, 0x00, 0x00}},
      {"a first cell of character 0", {0x0700, 0x0741}, {0x00, 0x07, 0x00, 0x41, 0x00, 0x00}},
      {"runs on both sides of a change",
       {0x1F41, 0x1F42, 0x1F43, 0x4E44, 0x4E45, 0x4E46},
       {0x41, 0x1F, 0x43, 0x42, 0x00, 0x00, 0x44, 0x4E, 0x46, 0x45, 0x00, 0x00}},
  };
  test::ForEachRow(cases, [&](const Case& c) {
    const Bytes image = CrunchCells(c.cells);
    EXPECT_EQ(image, c.bytes);
    if (!c.cells.empty()) {
      EXPECT_EQ(Decode(image, c.cells.size() + 4), c.cells);
    }
  });
}

// Cells of few attributes and characters, 0 among them, in every length up
// to a few hundred: what kaven decodes is what was crunched.
TEST(CrunchCellsTest, RoundTripThroughTheDecoder) {
  // The fixed seed gives the same cells in every run, so a length that fails can be run again as
  // it was.
  std::mt19937 random(1987);
  const std::uint16_t attrs[] = {0x07, 0x1F, 0x70};
  const std::uint8_t chars[] = {0, ' ', 'A', 0xB0, 0xFF};
  // The lengths are 1, 8, 15 and so on up to 295. Odd and even ones take turns, which matters
  // because characters are packed in pairs.
  for (int n = 1; n <= 300; n += 7) {
    Cells cells(n);
    for (auto& cell : cells)
      cell = static_cast<std::uint16_t>(attrs[random() % 3] << 8 | chars[random() % 5]);
    EXPECT_EQ(Decode(CrunchCells(cells), n + 4), cells) << n << " cells";
  }
}

HelpPalette HelpPaletteOf(std::string_view text) {
  HelpPalette palette;
  std::string error;
  // ASSERT needs a function that returns nothing, so this reports a bad palette and the test goes
  // on with whatever was parsed.
  EXPECT_TRUE(palette.parse(text, error)) << error;
  return palette;
}

std::string HelpSourceDir() { return std::string(KAVEN_SOURCE_DIR) + "/data/help/"; }

TEST(HelpSourceTest, PaletteErrorsNameTheLine) {
  const char* bad[] = {
      "T 3\n",         // one hex digit
      "T 3G\n",        // not hex
      "T3F\n",         // no blank after the letter
      "T 3F\nT 17\n",  // a letter twice
      "T 3F\nb 3F\n",  // an attribute twice
      "# ok\n\nT 3Fx\n",
  };
  test::ForEachRow(bad, [](const char* text) {
    HelpPalette palette;
    std::string error;
    EXPECT_FALSE(palette.parse(text, error));
    // rfind from position 0 matches only at the very start, so this checks that the message opens
    // with "line "; the number after it is not compared.
    EXPECT_EQ(error.rfind("line ", 0), 0u) << error;
  });
  // Comment lines and blank lines are passed over, and words may follow the attribute after a
  // blank: "T 3F title" is accepted where "T 3Fx" above is not.
  const HelpPalette palette = HelpPaletteOf("# comment\n\nT 3F title\nb 17\n");
  EXPECT_EQ(palette.attrOf('T'), 0x3F);
  EXPECT_EQ(palette.attrOf('b'), 0x17);
  // An unknown letter gives -1 and not 0, since 0x00 is an attribute a palette may hold.
  EXPECT_EQ(palette.attrOf('x'), -1);
  EXPECT_EQ(palette.letterOf(0x17), 'b');
  EXPECT_EQ(palette.letterOf(0x18), 0);
}

// A page source of the given text and colour lines, 25 of each.
std::string PageSource(std::vector<std::string> text, std::vector<std::string> colours) {
  text.resize(25);
  colours.resize(25, "b");
  std::string source;
  for (const auto& line : text) source += line + "\n";
  source += "-- colours --\n";
  for (const auto& line : colours) source += line + "\n";
  return source;
}

TEST(HelpSourceTest, ShortLinesGoOnWithBlanksAndTheLastLetter) {
  const HelpPalette palette = HelpPaletteOf("b 17\nk 1F\n");
  Cells cells(kPageCells);
  std::string error;
  // The three bytes E2 95 90 are one character and take one column, column 5 counted from 0. The
  // colour line has only five letters, so that column takes the last one, b, and its cell is
  // 0x17CD.
  ASSERT_TRUE(ParseHelpPage(PageSource({"  F1 \xE2\x95\x90"}, {"bbkkb"}), palette,
                            PageCells(cells.data(), kPageCells), error))
      << error;
  EXPECT_EQ(cells[0], 0x1720);
  EXPECT_EQ(cells[2], 0x1F46);  // F, a key colour
  EXPECT_EQ(cells[4], 0x1720);
  EXPECT_EQ(cells[5], 0x17CD);   // the double line in code page 437
  EXPECT_EQ(cells[79], 0x1720);  // blanks, in the last letter's colour
  EXPECT_EQ(cells[1999], 0x1720);
}

TEST(HelpSourceTest, PageErrors) {
  const HelpPalette palette = HelpPaletteOf("b 17\n");
  const std::string tooLong(81, 'x');
  struct Case {
    std::string source;
    const char* says;
  };
  const Case cases[] = {
      {PageSource({}, {}).substr(2), ""},  // 24 text lines
      {"x\n" + PageSource({}, {}), ""},    // 26 text lines
      {PageSource({tooLong}, {}), "line 1: more than 80"},
      {PageSource({"", "a\tb"}, {}), "line 2: column 2"},
      {PageSource({"", "", "\xC3("}, {}), "line 3: not UTF-8"},
      {PageSource({"\xE2\x82\xAC"}, {}), "line 1: column 1"},  // the euro sign
      {PageSource({}, {"b", "bbx"}), "line 28: column 3"},
      {PageSource({}, {"b", "b", ""}), "line 29"},
      {PageSource({}, {std::string(81, 'b')}), "line 27"},
  };
  test::ForEachRow(cases, [&](const Case& c) {
    Cells cells(kPageCells);
    std::string error;
    EXPECT_FALSE(ParseHelpPage(c.source, palette, PageCells(cells.data(), kPageCells), error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  });
}

// All 256 characters of code page 437 in every colour of a palette go into
// a source and come back from it.
TEST(HelpSourceTest, FormatAndParseAreInverse) {
  const HelpPalette palette = HelpPaletteOf("a 00\nb 17\nc 8F\nd FF\n");
  Cells cells(kPageCells);
  // Each block of 256 cells runs through all characters in one colour, and the next block takes
  // the next colour. The four blocks fill 1024 cells, so a page of 2000 holds every combination at
  // least once.
  for (int i = 0; i < kPageCells; ++i)
    cells[i] =
        static_cast<std::uint16_t>(std::array{0x00, 0x17, 0x8F, 0xFF}[i / 256 % 4] << 8 | i % 256);
  std::string source, error;
  ASSERT_TRUE(FormatHelpPage(ConstPageCells(cells.data(), kPageCells), palette, source, error))
      << error;
  Cells back(kPageCells);
  ASSERT_TRUE(ParseHelpPage(source, palette, PageCells(back.data(), kPageCells), error)) << error;
  EXPECT_EQ(back, cells);

  // Cell 1234 is 15 * 80 + 34, which the message counts from 1 as row 16, column 35.
  cells[1234] = 0x3041;  // an attribute the palette has no letter for
  EXPECT_FALSE(FormatHelpPage(ConstPageCells(cells.data(), kPageCells), palette, source, error));
  EXPECT_NE(error.find("row 16, column 35"), std::string::npos) << error;
}

// The seven page sources of data/help as cells, 14000 of them.
Cells HelpSourceCells(const HelpPalette& palette) {
  Cells cells(kHelpCells);
  for (int p = 1; p <= 7; ++p) {
    const std::string name = HelpSourceDir() + "page" + std::to_string(p) + ".txt";
    std::string error;
    // Page p fills the cells from kPageCells * (p - 1) on, so the pages lie end to end. A page
    // that fails is reported by name and the others are still parsed.
    EXPECT_TRUE(ParseHelpPage(ReadWhole(name), palette,
                              PageCells(cells.data() + kPageCells * (p - 1), kPageCells), error))
        << name << ": " << error;
  }
  return cells;
}

// Pages and rows count from 1: row 25 of page 2 starts at cell 2000 + 1920 = 3920. The attribute
// is dropped and the character stays a code page 437 byte, so only ASCII text can be searched for
// as it is written.
std::string PageRow(const Cells& cells, int page, int row) {
  std::string text;
  for (int c = 0; c < 80; ++c)
    text.push_back(static_cast<char>(cells[kPageCells * (page - 1) + 80 * (row - 1) + c] & 0xFF));
  return text;
}

TEST(HelpPagesTest, SevenPagesWithTheirKeyBars) {
  const HelpPalette palette = HelpPaletteOf(ReadWhole(HelpSourceDir() + "palette.txt"));
  const Cells cells = HelpSourceCells(palette);
  for (int p = 1; p <= 7; ++p) {
    const std::string bar = PageRow(cells, p, 25);
    // Page 4 is a topic of a single page, between those of pages 1 to 3 and 5 to 7. Comparing with
    // !onePage checks both that the paging keys are shown on the others and that they are absent
    // here.
    const bool onePage = p == 4;
    EXPECT_NE(bar.find("Tab topics"), std::string::npos) << p;
    EXPECT_NE(bar.find("Esc exit"), std::string::npos) << p;
    EXPECT_EQ(bar.find("PgDn") != std::string::npos, !onePage) << p;
    EXPECT_EQ(bar.find("PgUp") != std::string::npos, !onePage) << p;
    EXPECT_NE(PageRow(cells, p, 1)
                  .find(p <= 3   ? "About KAVEN.EXE"
                        : p == 4 ? "Compiler Options"
                                 : "Link Options"),
              std::string::npos)
        << p;
  }
}

// The sources are kept in the shortest form, so writing the pages back
// gives the very files.
TEST(HelpPagesTest, WrittenBackTheSourcesAreTheFiles) {
  const HelpPalette palette = HelpPaletteOf(ReadWhole(HelpSourceDir() + "palette.txt"));
  const Cells cells = HelpSourceCells(palette);
  for (int p = 1; p <= 7; ++p) {
    std::string source, error;
    ASSERT_TRUE(FormatHelpPage(ConstPageCells(cells.data() + kPageCells * (p - 1), kPageCells),
                               palette, source, error))
        << error;
    // The comparison is byte for byte, so a page file with needless blanks at the end of a line
    // fails even though it parses to the same cells.
    EXPECT_EQ(source, ReadWhole(HelpSourceDir() + "page" + std::to_string(p) + ".txt")) << p;
  }
}

void WriteHelpFile(test::TestApp& t, const Bytes& image) {
  // The test directory is also the app's ProgramDirectory, so LoadHelpFile finds the file there
  // under its DOS path.
  t.dir.write("kaven.hlp", AsText(image));
}

TEST(HelpPagesTest, LoadHelpFileDecodesTheCrunchedPages) {
  const HelpPalette palette = HelpPaletteOf(ReadWhole(HelpSourceDir() + "palette.txt"));
  const Cells cells = HelpSourceCells(palette);
  test::TestApp f;
  WriteHelpFile(f, CrunchCells(cells));
  LoadHelpFile(f.app, f.app.ProgramDirectory + "kaven.hlp");
  EXPECT_EQ(f.app.dos.error, 0);
  // The size must hold before the cells are compared: std::equal reads kHelpCells cells from index
  // 1 on and checks no end of HelpPages. Index 0 belongs to no page and stays 0, so cell i of the
  // sources is at i + 1.
  ASSERT_EQ(f.app.HelpPages.size(), static_cast<size_t>(kHelpCells + 1));
  EXPECT_EQ(f.app.HelpPages[0], 0);
  EXPECT_TRUE(std::equal(cells.begin(), cells.end(), f.app.HelpPages.begin() + 1));
}

// The help file the build puts beside the program is the crunched sources.
TEST(HelpPagesTest, TheBuiltHelpFileIsTheSources) {
  const HelpPalette palette = HelpPaletteOf(ReadWhole(HelpSourceDir() + "palette.txt"));
  const std::string image = AsText(CrunchCells(HelpSourceCells(palette)));
  const std::string built = ReadWhole(std::string(KAVEN_BUILD_DIR) + "/kaven.hlp");
  // Comparing with == makes a mismatch print the two sizes; EXPECT_EQ would print both binary
  // images. An edited page source fails here until the help file is built again.
  EXPECT_TRUE(built == image) << "kaven.hlp has " << built.size() << " bytes, the sources "
                              << image.size() << ": build the default target to update it";
}

TEST(HelpPagesTest, LoadHelpFileCutsOffAndClears) {
  struct Case {
    const char* name;
    int cells;
  };
  const Case cases[] = {{"eight pages: the eighth is cut off", 8 * kPageCells},
                        {"half a page: the rest stays 0", kPageCells / 2}};
  test::ForEachRow(cases, [&](const Case& c) {
    // Every cell of a page holds that page's letter, A for the first and H for the eighth, so a
    // cell taken from the wrong page shows.
    Cells cells(c.cells);
    for (int i = 0; i < c.cells; ++i)
      cells[i] = static_cast<std::uint16_t>(0x1700 | ('A' + i / kPageCells));
    test::TestApp f;
    // This value is neither 0 nor any cell of the files written here, so a cell the load leaves
    // alone cannot pass for a cleared or a decoded one.
    std::fill(f.app.HelpPages.begin(), f.app.HelpPages.end(), 0x4E58);  // an earlier load
    WriteHelpFile(f, CrunchCells(cells));
    LoadHelpFile(f.app, f.app.ProgramDirectory + "kaven.hlp");
    ASSERT_EQ(f.app.HelpPages.size(), static_cast<size_t>(kHelpCells + 1));
    EXPECT_EQ(f.app.HelpPages[0], 0);
    for (int i = 1; i <= kHelpCells; ++i) {
      // Half a page gives 1000 cells, so from i = 1001 on 0 is wanted. With eight pages i ends at
      // 14000, before the 16000 cells of the file run out, so each cell is compared with its
      // source.
      const std::uint16_t want = i <= c.cells ? cells[i - 1] : 0;
      if (f.app.HelpPages[i] != want) {
        ADD_FAILURE() << "cell " << i << ": " << f.app.HelpPages[i];
        // One wrong cell is enough to report; a shifted page would otherwise add thousands of
        // failures.
        break;
      }
    }
  });
}

}  // namespace
}  // namespace kaven
