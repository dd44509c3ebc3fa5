// Loading a text file of lines and taking its lines.
#include "dos/text_file.h"

#include <gtest/gtest.h>

#include "support/dos_fixture.h"

namespace kaven {
namespace {

using namespace std::string_literals;

struct TextFileTest : ::testing::Test, test::DosFixture {
  // Loads bytes from a file and takes its lines into an array of the
  // counted size plus extra.
  std::vector<std::string> load(const std::string& bytes, int& count, int extra = 0) {
    dir.write("list.mak", bytes);
    count = LoadTextFile(dos, path("LIST.MAK"));
    std::vector<std::string> lines(static_cast<size_t>(std::max(count + extra, 0)), "unset");
    if (!ErrorOccurred(dos)) TakeLines(dos, lines);
    return lines;
  }
};

TEST_F(TextFileTest, LinesOfAFile) {
  using Lines = std::vector<std::string>;
  struct Case {
    std::string bytes;
    int count;
    Lines lines;
  };
  const Case cases[] = {
      {"ONE\r\nTWO\r\n", 2, {"ONE", "TWO"}},
      {"ONE\r\nTWO", 2, {"ONE", "TWO"}},
      {"ONE\r\nTWO\r\n\x1A", 3, {"ONE", "TWO", "unset"}},  // one more line counted, left alone
      {"ONE\r\nTWO\x1A\0\0"s, 2, {"ONE", "TWO"}},
      {"A", 1, {"A"}},  // a single character is a line too
      {"A\x1A", 1, {"A"}},
      {"\r\n", 1, {""}},
      {"\r\n\r\nX", 3, {"", "", "X"}},
      // An LF or a CR alone ends a line too, also mixed with CR LF.
      {"ONE\nTWO\n", 2, {"ONE", "TWO"}},
      {"ONE\nTWO", 2, {"ONE", "TWO"}},
      {"ONE\rTWO\r", 2, {"ONE", "TWO"}},
      {"ONE\rTWO", 2, {"ONE", "TWO"}},
      {"A\nB", 2, {"A", "B"}},
      {"A\rB", 2, {"A", "B"}},
      {"\n\nX", 3, {"", "", "X"}},
      {"\r\rX\r", 3, {"", "", "X"}},
      {"A\n\n", 2, {"A", ""}},
      {"A\nB\r\nC", 3, {"A", "B", "C"}},
      {"A\rB\r\nC", 3, {"A", "B", "C"}},
      {"A\n\rB", 3, {"A", "", "B"}},  // LF CR is two line ends
      {"ONE\nTWO\n\x1A", 3, {"ONE", "TWO", "unset"}},
      {"TAB\tLINE \r\n  indented\r\n", 2, {"TAB\tLINE ", "  indented"}},
      {"M\0D\r\nE"s, 2, {"M\0D"s, "E"}},
  };
  for (const Case& c : cases) {
    int count = 0;
    const Lines lines = load(c.bytes, count);
    EXPECT_EQ(LastError(dos), 0) << c.bytes;
    EXPECT_EQ(count, c.count) << c.bytes;
    EXPECT_EQ(lines, c.lines) << c.bytes;
  }
}

TEST_F(TextFileTest, LoadErrors) {
  int count = 5;
  load("", count);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(LastError(dos), 62);

  EXPECT_EQ(LoadTextFile(dos, path("missing.mak")), 0);
  EXPECT_EQ(LastError(dos), 53);
  EXPECT_EQ(LoadTextFile(dos, path("no\\list.mak")), 0);
  EXPECT_EQ(LastError(dos), 76);

  dir.write("locked.mak", "A\r\n");
  makeReadOnly("locked.mak");  // opened for reading and writing
  EXPECT_EQ(LoadTextFile(dos, path("locked.mak")), 0);
  EXPECT_EQ(LastError(dos), 75);

  // What a failed read brought is no text: nothing is left to take, so the
  // read error stays the one the caller tells.
  const auto nothingToTake = [&] {
    std::vector<std::string> none;
    TakeLines(dos, none);
    return LastError(dos) == 0;
  };
  dir.write("shrinks.mak", "A\r\nB\r\n");
  files.shortTransfer(test::FsOp::Read, 3);
  EXPECT_EQ(LoadTextFile(dos, path("shrinks.mak")), 0);
  EXPECT_EQ(LastError(dos), 62);
  EXPECT_TRUE(nothingToTake());
  files.clearFaults();
  files.fail(test::FsOp::Read, host::DosStatus::DeviceError(host::device_code::kReadFault));
  EXPECT_EQ(LoadTextFile(dos, path("shrinks.mak")), 0);
  EXPECT_EQ(LastError(dos), 57);
  files.clearFaults();
  dir.write("big.mak", std::string(40000, 'A') + "\r\nB\r\n");  // read in two pieces
  files.fail(test::FsOp::Read, host::DosStatus::DeviceError(host::device_code::kReadFault))
      .after(1);
  EXPECT_EQ(LoadTextFile(dos, path("big.mak")), 0);
  EXPECT_EQ(LastError(dos), 57);
  EXPECT_TRUE(nothingToTake());
  files.clearFaults();
  files.fail(test::FsOp::Close, host::DosStatus::DeviceError(host::device_code::kGeneralFailure));
  EXPECT_EQ(LoadTextFile(dos, path("shrinks.mak")), 2);  // a failed close is what is reported
  EXPECT_EQ(LastError(dos), 57);
}

// A module list too large for the memory the loader may use is refused
// cleanly, with nothing read.
TEST_F(TextFileTest, AHugeFileIsRefused) {
  const std::int32_t limit = kFreeStringMemory - kMemoryToSpare;
  dir.write("fits.mak", std::string(static_cast<size_t>(limit), 'A'));
  EXPECT_EQ(LoadTextFile(dos, path("fits.mak")), 1);
  EXPECT_EQ(LastError(dos), 0);
  const int reads = files.calls(test::FsOp::Read);
  std::filesystem::resize_file(dir.path() / "fits.mak", static_cast<std::uintmax_t>(limit) + 1);
  EXPECT_EQ(LoadTextFile(dos, path("fits.mak")), 0);
  EXPECT_EQ(LastError(dos), 14);
  EXPECT_EQ(files.calls(test::FsOp::Read), reads);
  EXPECT_TRUE(dos.loadBuffer.empty());
  std::filesystem::resize_file(dir.path() / "fits.mak", 3'000'000'000ULL);
  EXPECT_EQ(LoadTextFile(dos, path("fits.mak")), 0);
  EXPECT_EQ(LastError(dos), 14);
}

TEST_F(TextFileTest, TooFewElementsFillsNothing) {
  dir.write("list.mak", "ONE\r\nTWO\r\nTHREE");
  ASSERT_EQ(LoadTextFile(dos, path("list.mak")), 3);
  std::vector<std::string> lines(2, "keep");
  TakeLines(dos, lines);
  EXPECT_EQ(LastError(dos), 100);
  EXPECT_EQ(lines, std::vector<std::string>(2, "keep"));
  EXPECT_TRUE(dos.loadBuffer.empty());  // released all the same
  TakeLines(dos, lines);                // nothing loaded: nothing taken
  EXPECT_EQ(LastError(dos), 0);
  EXPECT_EQ(lines, std::vector<std::string>(2, "keep"));
}

TEST_F(TextFileTest, ALoadThatFailsEarlyLeavesNoOldBuffer) {
  dir.write("list.mak", "OLD\r\n");
  ASSERT_EQ(LoadTextFile(dos, path("list.mak")), 1);
  EXPECT_EQ(LoadTextFile(dos, path("missing.mak")), 0);
  std::vector<std::string> lines(1, "unset");
  TakeLines(dos, lines);
  EXPECT_EQ(lines[0], "unset");
}

TEST(TextLines, CountLines) {
  struct Case {
    std::string bytes;
    std::int32_t size;
    int want;
  };
  // Each buffer holds a NUL after its bytes, as the load buffer does.
  const Case cases[] = {{"", 0, 0},           {"ABC", 3, 1},        {"A\r", 2, 1},
                        {"A\r\n", 3, 1},      {"A\r\nB", 4, 2},     {"A\r\n\x1A", 4, 2},
                        {"A\rB", 3, 2},       {"\r\r\r", 3, 3},     {"A\r\nB\r\n", 6, 2},
                        {"A\r\nB\r\n", 5, 2}, {"A\r\nB\r\n", 4, 2}, {"ABC", -4, 0},
                        {"A\nB\n", 4, 2},     {"A\nB", 2, 2},       {"A\n", 2, 1},
                        {"\n\n\n", 3, 3},     {"A\rB\r", 4, 2},     {"A\n\r", 3, 2}};
  for (const Case& c : cases) {
    const std::string buffer = c.bytes + '\0';
    EXPECT_EQ(CountLines(reinterpret_cast<const std::uint8_t*>(buffer.data()), c.size), c.want)
        << c.bytes << " " << c.size;
  }
}

TEST(TextLines, TextLength) {
  struct Case {
    std::string bytes;
    std::int32_t want;
  };
  const Case cases[] = {
      {"AB\0\0"s, 1}, {"AB\x1A\0"s, 1}, {"\0\0"s, 0}, {"ABCD", 3}, {"A\0B\0"s, 2}};
  for (const Case& c : cases)
    EXPECT_EQ(TextLength(reinterpret_cast<const std::uint8_t*>(c.bytes.data()),
                         static_cast<std::int32_t>(c.bytes.size())),
              c.want);
}

TEST(TextLines, NextLineAndSplitLines) {
  const std::string text = "AB\r\nCDE\r\nF";
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  std::int32_t offset = 0;
  const std::int32_t end = static_cast<std::int32_t>(text.size()) - 1;
  EXPECT_EQ(NextLine(bytes, offset, end), 2);
  EXPECT_EQ(offset, 4);
  EXPECT_EQ(NextLine(bytes, offset, end), 3);
  EXPECT_EQ(NextLine(bytes, offset, end), 1);
  EXPECT_EQ(offset, 12);
  EXPECT_EQ(NextLine(bytes, offset, end), 0);  // past the end: nothing

  std::vector<std::string> lines = {"keep", "..", "...", "."};
  SplitLines(lines, 1, bytes, 3);
  EXPECT_EQ(lines, (std::vector<std::string>{"keep", "AB", "CDE", "F"}));
  SplitLines(lines, 3, bytes, 5);  // never past the end of lines
  EXPECT_EQ(lines[3], "A");

  const std::string mixed = "AB\nC\rDE\r\nF";
  const auto* mixedBytes = reinterpret_cast<const std::uint8_t*>(mixed.data());
  offset = 0;
  const std::int32_t mixedEnd = static_cast<std::int32_t>(mixed.size()) - 1;
  std::vector<std::string> taken;
  for (int i = 0; i < 4; ++i)
    taken.push_back(std::string(static_cast<size_t>(NextLine(mixedBytes, offset, mixedEnd)), '.'));
  EXPECT_EQ(offset, static_cast<std::int32_t>(mixed.size()) + 2);
  SplitLines(taken, 0, mixedBytes, 4);
  EXPECT_EQ(taken, (std::vector<std::string>{"AB", "C", "DE", "F"}));
}

}  // namespace
}  // namespace kaven
