// "kaven.cfg": loading with its silent defaults, and writing it safely.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "appearance/config_file.h"
#include "host/files/posix_file_system.h"
#include "support/fake_runner.h"
#include "support/faulty_file_system.h"
#include "support/headless_app.h"
#include "support/table.h"
#include "support/temp_dir.h"

namespace kaven {
namespace {

namespace fs = std::filesystem;

// A file of 54 bytes whose every word differs from the defaults: the
// colours as little-endian words, the reserved word 0BEEFh, then the path
// padded with NULs.
const std::string kFileRecord =
    std::string(
        "\x71\x11\x42\x00\x13\x01\x24\x00\x35\x00\x46\x02\x57\x00\x68\x00\x79\x80"
        "\xEF\xBE"
        "C:\\TOOLS\\ED.EXE",
        35) +
    std::string(19, '\0');

// The values that the bytes of kFileRecord stand for, written out by hand so that the byte order
// is checked against something independent: the first two bytes, 71h 11h, are the word 1171h. The
// path is 15 characters and 19 NULs, 34 in all.
ConfigRecord RecordOfFile() {
  ConfigRecord r;
  r.colors = {0x1171, 0x0042, 0x0113, 0x0024, 0x0035, 0x0246, 0x0057, 0x0068, 0x8079};
  r.reserved = 0xBEEF;
  r.EditorPath.assign(std::string("C:\\TOOLS\\ED.EXE") + std::string(19, '\0'));
  return r;
}

// The built-in record with a reserved word of the caller's choice, needed because LoadConfig
// leaves that word alone when it falls back to the defaults.
ConfigRecord Defaults(std::uint16_t reserved) {
  ConfigRecord r;
  r.reserved = reserved;
  return r;
}

// The real file layer, behind one that fails where a test says.
struct ConfigFixture {
  // The order of these members matters: they are built from top to bottom, and each layer is
  // handed the ones above it.
  test::TempDir dir;
  host::PosixFileSystem real;
  test::FaultyFileSystem files{real};
  test::FakeRunner programs;
  test::HeadlessApp h{files, programs};
  App& app = h.app;

  // Both LoadConfig and WriteConfig look for the file in the program directory, so this keeps them
  // inside the temporary one.
  ConfigFixture() { app.ProgramDirectory = dir.dos(); }
  fs::path file() const { return dir.path() / "kaven.cfg"; }
  // Takes the write permission from everyone and leaves reading as it was. The file must exist by
  // now, as fs::permissions throws otherwise.
  void readOnly() const {
    fs::permissions(file(),
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
  }
};

TEST(LoadConfigTest, FileOfAtLeast54BytesIsTheRecordElseTheDefaultsSilently) {
  struct Case {
    const char* name;
    bool present;
    std::string bytes;
    bool readOnly;
    bool used;
  };
  // The limit is 54 bytes: 53 are refused as a whole, and of 60 the last six are ignored. A
  // read-only file gives the defaults although its record is complete.
  const Case cases[] = {
      {"no file", false, "", false, false},
      {"empty", true, "", false, false},
      {"53 bytes", true, kFileRecord.substr(0, 53), false, false},
      {"54 bytes", true, kFileRecord, false, true},
      {"60 bytes", true, kFileRecord + "\x01\x02\x03\x04\x05\x06", false, true},
      {"read-only", true, kFileRecord, true, false},
  };
  test::ForEachRow(cases, [&](const Case& c) {
    ConfigFixture f;
    if (c.present) f.dir.write("kaven.cfg", c.bytes);
    if (c.readOnly) f.readOnly();
    // These three values are in neither the file nor the defaults, so a field that LoadConfig
    // forgets to set shows up. Only the reserved 7 may survive, and only when the file is not
    // used.
    f.app.config.colors.HeaderColor = 0x99;
    f.app.config.reserved = 7;
    f.app.config.EditorPath.assign("other");
    LoadConfig(f.app);
    EXPECT_EQ(f.app.config, c.used ? RecordOfFile() : Defaults(7));
    // The path is also compared as raw characters: the default is 8 letters and 26 blanks, while a
    // path from the file keeps its NULs.
    EXPECT_EQ(f.app.config.EditorPath.str(),
              c.used ? RecordOfFile().EditorPath.str() : "edit.exe" + std::string(26, ' '));
    EXPECT_TRUE(f.h.keys.waits == 0 && f.h.speaker.tunes.empty()) << "no message";
    if (c.present) {
      EXPECT_EQ(f.dir.read("kaven.cfg"), c.bytes) << "file untouched";
    }
  });
}

TEST(LoadConfigTest, NameIsFoundWhateverItsCase) {
  ConfigFixture f;
  // The only file in the directory, so the record can come from nowhere else.
  f.dir.write("KAVEN.CFG", kFileRecord);
  LoadConfig(f.app);
  EXPECT_EQ(f.app.config, RecordOfFile());
}

TEST(WriteConfigTest, WritesTheRecordLittleEndianAndReadsItBack) {
  ConfigFixture f;
  // Six bytes longer than a record, so a write over the old file that did not cut it off would
  // leave a tail of x's.
  f.dir.write("kaven.cfg", std::string(60, 'x'));
  WriteConfig(f.app, RecordOfFile());
  EXPECT_EQ(f.dir.read("kaven.cfg"), kFileRecord);
  EXPECT_EQ(f.h.keys.waits, 0) << "no message";
  EXPECT_EQ(f.app.config, ConfigRecord()) << "the live record is the caller's business";

  LoadConfig(f.app);
  EXPECT_EQ(f.app.config, RecordOfFile());
  // Nothing but the file itself is left in the directory.
  EXPECT_EQ(std::distance(fs::directory_iterator(f.dir.path()), fs::directory_iterator()), 1);
}

TEST(WriteConfigTest, DefaultsGoToANewFileAsTheyStand) {
  ConfigFixture f;
  // The two bytes of 0102h differ, so the expected 02h 01h proves that the reserved word too goes
  // out low byte first.
  WriteConfig(f.app, Defaults(0x0102));
  EXPECT_EQ(f.dir.read("kaven.cfg"),
            std::string("\x1E\x00\x4F\x00\x1E\x00\x17\x00\x07\x00\x70\x00\x70\x00\x1F\x00\x0F\x00"
                        "\x02\x01",
                        20) +
                "edit.exe" + std::string(26, ' '));
}

// A failure shows its text in the message box and leaves the old file whole.
void ExpectFailure(ConfigFixture& f, const std::string& text, const std::string& before) {
  // Must be made before the write, or the message box would not be captured.
  test::WaitScreens screens(f.h);
  WriteConfig(f.app, RecordOfFile());
  // A failed ASSERT leaves only this helper; the calling test goes on with its own checks.
  ASSERT_EQ(screens.count(), 1u);
  // "Bad file number" has 15 characters and starts in column 65 / 2 + 1 = 33; "Disk is full" has
  // 12 and starts in column 35.
  const int col = (80 - static_cast<int>(text.size())) / 2 + 1;
  EXPECT_EQ(screens.row(0, 12, col, static_cast<int>(text.size())), text);
  // An empty text means that there was no file before, so there is nothing to compare.
  if (!before.empty()) {
    EXPECT_EQ(f.dir.read("kaven.cfg"), before);
  }
}

TEST(WriteConfigTest, ReadOnlyFileIsBadFileNumberAndStaysAsItWas) {
  ConfigFixture f;
  f.dir.write("kaven.cfg", std::string(54, 'o'));
  // Comes after the write above, which needs the file writable.
  f.readOnly();
  ExpectFailure(f, "Bad file number", std::string(54, 'o'));
}

TEST(WriteConfigTest, MissingDirectoryIsBadFileNumber) {
  ConfigFixture f;
  f.app.ProgramDirectory = f.dir.dos() + "nowhere/";
  ExpectFailure(f, "Bad file number", "");
  // The failed write must not create the missing directory either.
  EXPECT_FALSE(f.dir.exists("nowhere"));
}

TEST(WriteConfigTest, ShortWriteIsDiskIsFullAndTheOldFileStays) {
  ConfigFixture f;
  // Whole in length but different from the new record after byte 20, so any part of the new record
  // written over it would show.
  f.dir.write("kaven.cfg", kFileRecord.substr(0, 20) + std::string(34, 'z'));
  // The write takes 53 of the 54 bytes; a count one short is enough to be reported as a full disk.
  f.files.shortTransfer(test::FsOp::Write, 53);
  ExpectFailure(f, "Disk is full", kFileRecord.substr(0, 20) + std::string(34, 'z'));
  EXPECT_EQ(std::distance(fs::directory_iterator(f.dir.path()), fs::directory_iterator()), 1)
      << "no half-written file left behind";
}

}  // namespace
}  // namespace kaven
