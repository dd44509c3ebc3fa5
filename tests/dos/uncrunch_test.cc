// Decoding crunched screen images.
#include "dos/uncrunch.h"

#include <gtest/gtest.h>

#include "support/dos_fixture.h"
#include "support/table.h"

namespace kaven {
namespace {

using namespace std::string_literals;
using Cells = std::vector<std::uint16_t>;

// Checks the decoding of a crunched file into screen cells, each with its character in the low
// byte and its attribute in the high byte. The first word is a full cell and sets the attribute. A
// later word gives two characters, high byte first, but a high byte of 0 is an escape: the next
// word is a full cell with a new attribute. The file's last word is decoded only as a full cell.
// The decode helper writes the file and runs Uncrunch over cells of 0xEEEE, so cells left alone
// stay visible.
struct UncrunchTest : ::testing::Test, test::DosFixture {
  // Decodes bytes into cells of the given count, all 0xEEEE before.
  Cells decode(const std::string& bytes, size_t count = 8) {
    dir.write("image.hlp", bytes);
    Cells cells(count, 0xEEEE);
    Uncrunch(dos, cells, path("IMAGE.HLP"));
    return cells;
  }
};

TEST_F(UncrunchTest, WordsToCells) {
  constexpr std::uint16_t E = 0xEEEE;
  struct Case {
    const char* name;
    std::string bytes;
    Cells want;
  };
  // In the first row 41 1F is the cell 0x1F41. The word 43 42 then gives 0x42 and 0x43 under
  // attribute 0x1F, and the closing zero word is dropped.
  const Case cases[] = {
      {"a full cell, a pair, the last word not decoded",
       "\x41\x1F\x43\x42\x00\x00"s,
       {0x1F41, 0x1F42, 0x1F43, E, E, E, E, E}},
      {"a pair with a low byte 0 places one character",
       "\x41\x1F\x00\x42\x44\x43\x00\x00"s,
       {0x1F41, 0x1F42, 0x1F43, 0x1F44, E, E, E, E}},
      {"an escape and a full cell as the last two words",
       "\x41\x1F\x00\x00\x20\x4E"s,
       {0x1F41, 0x4E20, E, E, E, E, E, E}},
      {"the new attribute goes on",
       "\x41\x1F\x00\x00\x20\x4E\x43\x42\x00\x00"s,
       {0x1F41, 0x4E20, 0x4E42, 0x4E43, E, E, E, E}},
      {"the escape's low byte is ignored; a NUL through a full cell",
       "\x41\x1F\x7F\x00\x00\x70\x5A\x59\x00\x00"s,
       {0x1F41, 0x7000, 0x7059, 0x705A, E, E, E, E}},
      {"one word alone", "\x41\x1F"s, {0x1F41, E, E, E, E, E, E, E}},
      {"an odd final byte is ignored",
       "\x41\x1F\x43\x42\x00\x00\x99"s,
       {0x1F41, 0x1F42, 0x1F43, E, E, E, E, E}},
      {"a last word is never a pair", "\x41\x1F\x43\x42"s, {0x1F41, E, E, E, E, E, E, E}},
  };
  test::ForEachRow(cases, [&](const Case& c) {
    EXPECT_EQ(decode(c.bytes), c.want);
    EXPECT_EQ(LastError(dos), 0);
  });
}

// Whatever the file holds, nothing is written past the end of the cells.
TEST_F(UncrunchTest, NeverWritesPastTheCells) {
  std::string bytes = "\x41\x1F"s;
  for (int i = 0; i < 5000; ++i) bytes += "\x43\x42"s;
  bytes += "\x00\x00"s;
  Cells cells(12, 0);
  dir.write("big.hlp", bytes);
  // The span covers ten of the twelve cells, and the last two stand guard behind it.
  Uncrunch(dos, std::span(cells.data(), 10), path("big.hlp"));
  // After the first cell each pair fills an odd and an even index, so index 9 takes the first half
  // of a pair and the second half is dropped.
  EXPECT_EQ(cells[9], 0x1F42);
  EXPECT_EQ(cells[10], 0);
  EXPECT_EQ(cells[11], 0);
  Cells none;
  Uncrunch(dos, none, path("big.hlp"));
  EXPECT_EQ(LastError(dos), 0);

  std::string escapes = "\x41\x1F"s;
  // Full cells after an escape need the same bound as pairs: 51 cells are offered for seven
  // places.
  for (int i = 0; i < 50; ++i) escapes += "\x00\x00\x30\x07"s;
  const Cells seven = decode(escapes, 7);
  EXPECT_EQ(seven, (Cells{0x1F41, 0x0730, 0x0730, 0x0730, 0x0730, 0x0730, 0x0730}));
}

TEST_F(UncrunchTest, MissingAndTinyFilesChangeNothing) {
  Cells cells(4, 0xEEEE);
  Uncrunch(dos, cells, path("missing.hlp"));
  EXPECT_EQ(LastError(dos), 53);
  Uncrunch(dos, cells, path("no\\kaven.hlp"));
  EXPECT_EQ(LastError(dos), 76);
  EXPECT_EQ(cells, Cells(4, 0xEEEE));
  // Neither file holds one whole word, so there is no first cell to decode and the error is 62.
  test::ForEachRow<std::string>({""s, "\x41"s}, [&](const std::string& bytes) {
    EXPECT_EQ(decode(bytes, 4), Cells(4, 0xEEEE));
    EXPECT_EQ(LastError(dos), 62);
  });
}

// A file that shrinks between its size and its read decodes what came, and
// zeros for the rest.
TEST_F(UncrunchTest, AShortReadDecodesZerosForTheRest) {
  // Set before decode, which writes the file and reads it in one go. Four of the ten bytes arrive
  // and three zero words follow; the third is the last word and is not decoded, so two cells keep
  // 0xEEEE.
  files.shortTransfer(test::FsOp::Read, 4);
  const Cells cells = decode("\x41\x1F\x43\x42\x45\x44\x47\x46\x00\x00"s, 6);
  EXPECT_EQ(LastError(dos), 62);
  // 41 1F | 43 42 | then zero words: an escape and the full cell 0000.
  EXPECT_EQ(cells, (Cells{0x1F41, 0x1F42, 0x1F43, 0x0000, 0xEEEE, 0xEEEE}));
}

TEST_F(UncrunchTest, AFileThatCannotBeReadChangesNothing) {
  // The finer cause behind access denied reaches the caller here too, as 86.
  files.fail(test::FsOp::Open, host::DosStatus::Failed(5, host::dos_code::kSharingViolation));
  EXPECT_EQ(decode("\x41\x1F\x43\x42"s, 3), Cells(3, 0xEEEE));
  EXPECT_EQ(LastError(dos), 86);
}

}  // namespace
}  // namespace kaven
