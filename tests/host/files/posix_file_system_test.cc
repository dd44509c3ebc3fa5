// The host file layer on a real file system: DOS paths, names found without
// regard to case, attributes, handles and replacement files.
#include "host/files/posix_file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "host/files/errno_status.h"
#include "support/table.h"
#include "support/temp_dir.h"

namespace kaven::host {

static void PrintTo(const DosStatus& s, std::ostream* os) {
  *os << "{code " << s.code << ", device " << s.device << ", extended " << s.extended << "}";
}

namespace {

namespace fs = std::filesystem;
using test::TempDir;

constexpr DosStatus kOk{};
const DosStatus kNotFound = DosStatus::Failed(dos_code::kFileNotFound);
const DosStatus kNoPath = DosStatus::Failed(dos_code::kPathNotFound);
const DosStatus kDenied = DosStatus::Failed(dos_code::kAccessDenied, dos_code::kAccessDenied);

std::uint64_t InodeOf(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st.st_ino;
}

struct PosixFixture : ::testing::Test {
  TempDir dir;
  PosixFileSystem files;
  // The temporary directory as DOS text with backslashes, drive in front.
  std::string dos(std::string_view name = "") const {
    std::string text = dir.dos() + std::string(name);
    for (char& c : text)
      if (c == '/') c = '\\';
    return text;
  }
  std::string host(std::string_view name) const { return (dir.path() / name).string(); }
  void makeReadOnly(std::string_view name) const {
    fs::permissions(dir.path() / name,
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
  }
  int attributes(std::string_view name) {
    int a = -1;
    EXPECT_EQ(files.getAttributes(dos(name), a), kOk) << name;
    return a;
  }
  std::string names(std::string_view spec) {
    std::vector<FoundFile> found;
    static_cast<void>(files.findFiles(dos(spec), found));  // nothing found: ""
    std::string text;
    for (const FoundFile& f : found) text += (text.empty() ? "" : " ") + f.name;
    return text;
  }
};

TEST_F(PosixFixture, PathFormsNameTheSameFile) {
  dir.write("Src/Lib/Prog.bas", "x");
  const std::string want = host("Src/Lib/Prog.bas");
  const std::string root = dir.path().string();
  for (const std::string& spec :
       {dos("SRC\\LIB\\PROG.BAS"), dir.dos() + "src/lib/prog.bas",
        "d:" + root + "\\Src/lib\\PROG.bas", root + "/SRC//lib/Prog.BAS",
        "\\" + root.substr(1) + "\\src\\lib\\prog.bas", dos("src\\lib\\prog.bas  "),
        dos("src\\lib\\prog.bas") + std::string("\0 \0", 3)})
    EXPECT_EQ(files.hostPath(spec), want) << spec;

  test::ChangeDir here(dir.path());
  for (const std::string spec :
       {"C:src\\LIB\\prog.bas", "SRC/lib/PROG.BAS", "c:.\\src\\lib\\prog.bas"})
    EXPECT_EQ(fs::weakly_canonical(files.hostPath(spec)), fs::weakly_canonical(want)) << spec;
  EXPECT_EQ(files.currentDirectory(), "C:" + fs::current_path().string());
}

TEST_F(PosixFixture, ExactNameWinsThenFirstInByteOrder) {
  dir.write("abc", "lower");
  dir.write("ABC", "upper");
  dir.write("aBc", "mixed");
  EXPECT_EQ(files.hostPath(dos("abc")), host("abc"));
  EXPECT_EQ(files.hostPath(dos("aBc")), host("aBc"));
  EXPECT_EQ(files.hostPath(dos("Abc")), host("ABC"));  // "ABC" < "aBc" < "abc"
  EXPECT_EQ(files.hostPath(dos("Missing.TXT")), host("Missing.TXT"));
  EXPECT_EQ(files.hostPath(dos("NoDir\\x")), host("NoDir/x"));
}

TEST_F(PosixFixture, MissingFileAndMissingDirectory) {
  dir.write("file", "x");
  std::vector<FoundFile> found;
  int a = 0, h = 0;
  EXPECT_EQ(files.findFiles(dos("nothing"), found), kNotFound);
  EXPECT_EQ(files.findFiles(dos("*.none"), found), kNotFound);
  EXPECT_EQ(files.findFiles(dos("nodir\\x"), found), kNoPath);
  EXPECT_EQ(files.findFiles(dos("nodir\\*.*"), found), kNoPath);
  EXPECT_EQ(files.findFiles(dos("file\\x"), found), kNoPath);  // a file is no directory
  EXPECT_EQ(files.getAttributes(dos("nothing"), a), kNotFound);
  EXPECT_EQ(files.getAttributes(dos("nodir\\x"), a), kNoPath);
  EXPECT_EQ(files.open(dos("nothing"), OpenMode::Read, h), kNotFound);
  EXPECT_EQ(h, -1);
  EXPECT_EQ(files.create(dos("nodir\\x"), h), kNoPath);
  EXPECT_EQ(files.remove(dos("nothing")), kNotFound);
  EXPECT_EQ(files.findFiles(dos(std::string("fi\0le", 5)), found),
            kNoPath);  // a NUL inside names nothing
}

TEST_F(PosixFixture, WildcardsMatchWithoutRegardToCaseAndSkipDirectories) {
  for (const char* name : {"b.LNK", "a.lnk", "readme", ".hidden", "x.lnk.bak", "c.lnkx"})
    dir.write(name, "x");
  fs::create_directory(dir.path() / "dir.lnk");
  dir.write("back\\slash.lnk", "x");
  EXPECT_EQ(names("*.lnk"), "a.lnk b.LNK");
  EXPECT_EQ(names("?.LNK"), "a.lnk b.LNK");
  EXPECT_EQ(names("*.*"), ".hidden a.lnk b.LNK c.lnkx readme x.lnk.bak");
  EXPECT_EQ(names("READ*.*"), "readme");
  EXPECT_EQ(names("*"), ".hidden a.lnk b.LNK c.lnkx readme x.lnk.bak");
  EXPECT_EQ(names("dir.lnk"), "");
  std::vector<FoundFile> found;
  ASSERT_EQ(files.findFiles(dos("A.LNK"), found), kOk);
  EXPECT_EQ(found[0].name, "a.lnk");
  EXPECT_EQ(found[0].size, 1);
}

TEST_F(PosixFixture, AttributesOfFilesAndDirectories) {
  dir.write("plain", "x");
  dir.write(".dot", "x");
  dir.write("locked", "x");
  makeReadOnly("locked");
  fs::create_directory(dir.path() / "sub");
  EXPECT_EQ(attributes("plain"), attribute::kArchive);
  EXPECT_EQ(attributes(".dot"), attribute::kArchive | attribute::kHidden);
  EXPECT_EQ(attributes("locked"), attribute::kArchive | attribute::kReadOnly);
  EXPECT_EQ(attributes("SUB"), attribute::kDirectory);

  EXPECT_EQ(files.setAttributes(dos("plain"), attribute::kReadOnly), kOk);
  EXPECT_EQ(attributes("plain"), attribute::kReadOnly);
  EXPECT_FALSE((fs::status(host("plain")).permissions() & fs::perms::owner_write) !=
               fs::perms::none);
  EXPECT_EQ(files.setAttributes(dos("plain"), attribute::kArchive), kOk);
  EXPECT_EQ(attributes("plain"), attribute::kArchive);
  EXPECT_EQ(files.setAttributes(dos("plain"), attribute::kDirectory), kDenied);
}

// The archive bit lives with the file: a new layer (a new run) sees it as
// it was left, and any change of the file sets it again.
TEST_F(PosixFixture, ArchiveBitThroughARealFile) {
  if (!dir.keepsExtendedAttributes()) GTEST_SKIP() << "no extended attributes on this file system";
  dir.write("prog.bas", "PRINT 1\r\n");
  ASSERT_EQ(files.setAttributes(dos("prog.bas"), 0), kOk);
  {
    PosixFileSystem later;
    int a = -1;
    ASSERT_EQ(later.getAttributes(dos("PROG.BAS"), a), kOk);
    EXPECT_EQ(a, 0);
  }
  // A change of mode moves the change time past the mark's: the bit is
  // set, one compile more.  The kernel stamps change times from a clock
  // that moves in ticks of up to 10 ms: the change comes two ticks later.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  makeReadOnly("prog.bas");
  EXPECT_EQ(attributes("prog.bas"), attribute::kReadOnly | attribute::kArchive);
  fs::permissions(dir.path() / "prog.bas", fs::perms::owner_write, fs::perm_options::add);
  ASSERT_EQ(files.setAttributes(dos("prog.bas"), 0), kOk);
  EXPECT_EQ(attributes("prog.bas"), 0);

  dir.write("prog.bas", "PRINT 2\r\n");  // rewritten: same size, new time
  EXPECT_EQ(attributes("prog.bas"), attribute::kArchive);

  ASSERT_EQ(files.setAttributes(dos("prog.bas"), 0), kOk);
  dir.write("other.bas", "PRINT 3\r\n");
  const std::string copy = "cp " + host("other.bas") + " " + host("prog.bas");
  ASSERT_EQ(std::system(copy.c_str()), 0);
  EXPECT_EQ(attributes("prog.bas"), attribute::kArchive);

  // Cleared on a read-only file too, and set again by a write through the layer.
  makeReadOnly("other.bas");
  ASSERT_EQ(files.setAttributes(dos("other.bas"), attribute::kReadOnly), kOk);
  EXPECT_EQ(attributes("other.bas"), attribute::kReadOnly);
  ASSERT_EQ(files.setAttributes(dos("prog.bas"), 0), kOk);
  int h = -1;
  std::uint32_t done = 0;
  ASSERT_EQ(files.open(dos("prog.bas"), OpenMode::ReadWrite, h), kOk);
  ASSERT_EQ(files.write(h, "P", 1, done), kOk);
  ASSERT_EQ(files.close(h), kOk);
  EXPECT_EQ(attributes("prog.bas"), attribute::kArchive);

  ASSERT_EQ(files.setAttributes(dos("prog.bas"), 0), kOk);
  ASSERT_EQ(files.create(dos("PROG.BAS"), h), kOk);
  ASSERT_EQ(files.close(h), kOk);
  EXPECT_EQ(attributes("prog.bas"), attribute::kArchive);
}

// Tests run as root, where the kernel would let every write through: the
// layer refuses by itself, and the file stays as it was.
TEST_F(PosixFixture, ReadOnlyFilesAreNeitherWrittenNorTruncatedNorDeleted) {
  dir.write("locked.lnk", "keep");
  makeReadOnly("locked.lnk");
  int h = -1;
  EXPECT_EQ(files.open(dos("LOCKED.LNK"), OpenMode::ReadWrite, h), kDenied);
  EXPECT_EQ(files.create(dos("locked.lnk"), h), kDenied);
  EXPECT_EQ(files.createReplacement(dos("locked.lnk"), h), kDenied);
  EXPECT_EQ(files.remove(dos("locked.lnk")), kDenied);
  EXPECT_EQ(h, -1);
  EXPECT_EQ(dir.read("locked.lnk"), "keep");

  ASSERT_EQ(files.open(dos("locked.lnk"), OpenMode::Read, h), kOk);
  std::uint32_t done = 7;
  EXPECT_EQ(files.write(h, "x", 1, done), kDenied);
  EXPECT_EQ(done, 0u);
  char bytes[8] = {};
  EXPECT_EQ(files.read(h, bytes, 8, done), kOk);
  EXPECT_EQ(std::string(bytes, done), "keep");
  EXPECT_EQ(files.close(h), kOk);
}

TEST_F(PosixFixture, CreatingReplacesTheFileOfTheSameNameInAnyCase) {
  dir.write("Data.Lnk", "old contents");
  int h = -1;
  ASSERT_EQ(files.create(dos("DATA.LNK"), h), kOk);
  std::uint32_t done = 0;
  ASSERT_EQ(files.write(h, "new", 3, done), kOk);
  ASSERT_EQ(files.close(h), kOk);
  EXPECT_EQ(dir.read("Data.Lnk"), "new");
  EXPECT_FALSE(dir.exists("DATA.LNK"));

  ASSERT_EQ(files.create(dos("Fresh.TXT"), h), kOk);
  ASSERT_EQ(files.close(h), kOk);
  EXPECT_TRUE(dir.exists("Fresh.TXT"));  // a new name is used as given
}

TEST_F(PosixFixture, CreateReplacesASymbolicLinkInsteadOfWritingThroughIt) {
  dir.write("target", "precious");
  fs::create_symlink(dir.path() / "target", dir.path() / "linktemp");
  int h = -1;
  ASSERT_EQ(files.create(dos("linktemp"), h), kOk);
  std::uint32_t done = 0;
  ASSERT_EQ(files.write(h, "lines", 5, done), kOk);
  ASSERT_EQ(files.close(h), kOk);
  EXPECT_EQ(dir.read("target"), "precious");
  EXPECT_FALSE(fs::is_symlink(dir.path() / "linktemp"));
  EXPECT_EQ(dir.read("linktemp"), "lines");
}

TEST_F(PosixFixture, HandlesStartAtFiveAndRunOutAtTwenty) {
  dir.write("f", "0123456789");
  std::vector<int> handles;
  int h = -1;
  while (files.open(dos("f"), OpenMode::Read, h).ok()) handles.push_back(h);
  EXPECT_EQ(files.open(dos("f"), OpenMode::Read, h),
            DosStatus::Failed(dos_code::kTooManyOpenFiles));
  ASSERT_EQ(handles.size(), 15u);
  EXPECT_EQ(handles.front(), 5);
  EXPECT_EQ(handles.back(), 19);
  for (int n : handles) EXPECT_EQ(files.close(n), kOk);
  const DosStatus bad = DosStatus::Failed(dos_code::kInvalidHandle);
  for (int n : {-1, 0, 2, 4, 5, 99}) EXPECT_EQ(files.close(n), bad) << n;
  std::uint32_t done = 0;
  std::int64_t at = 0;
  char byte;
  EXPECT_EQ(files.read(1, &byte, 1, done), bad);
  EXPECT_EQ(files.seek(7, 0, SeekOrigin::End, at), bad);
}

TEST_F(PosixFixture, SeekAndShortReadAtTheEnd) {
  dir.write("f", "0123456789");
  int h = -1;
  ASSERT_EQ(files.open(dos("f"), OpenMode::ReadWrite, h), kOk);
  std::int64_t at = 0;
  EXPECT_EQ(files.seek(h, 0, SeekOrigin::End, at), kOk);
  EXPECT_EQ(at, 10);
  EXPECT_EQ(files.seek(h, 6, SeekOrigin::Start, at), kOk);
  char bytes[10];
  std::uint32_t done = 0;
  EXPECT_EQ(files.read(h, bytes, 10, done), kOk);
  EXPECT_EQ(std::string(bytes, done), "6789");
  EXPECT_EQ(files.seek(h, -1, SeekOrigin::Start, at),
            DosStatus::Failed(dos_code::kInvalidFunction));
  EXPECT_EQ(files.close(h), kOk);
}

TEST_F(PosixFixture, AReplacementTakesThePlaceOfTheFileOnlyWhenCommitted) {
  dir.write("LINKER.LNK", "old");
  fs::permissions(dir.path() / "LINKER.LNK", fs::perms(0640));
  int h = -1;
  std::uint32_t done = 0;
  ASSERT_EQ(files.createReplacement(dos("linker.lnk"), h), kOk);
  ASSERT_EQ(files.write(h, "half", 4, done), kOk);
  ASSERT_EQ(files.close(h), kOk);  // dropped
  EXPECT_EQ(dir.read("LINKER.LNK"), "old");

  ASSERT_EQ(files.createReplacement(dos("linker.lnk"), h), kOk);
  ASSERT_EQ(files.write(h, "new!", 4, done), kOk);
  ASSERT_EQ(files.commitReplacement(h), kOk);
  EXPECT_EQ(dir.read("LINKER.LNK"), "new!");
  EXPECT_EQ(fs::status(host("LINKER.LNK")).permissions(), fs::perms(0640));
  EXPECT_EQ(files.close(h), DosStatus::Failed(dos_code::kInvalidHandle));
  size_t entries = 0;
  for ([[maybe_unused]] auto& e : fs::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 1u);  // no new file left behind

  ASSERT_EQ(files.createReplacement(dos("new.lnk"), h), kOk);
  ASSERT_EQ(files.write(h, "n", 1, done), kOk);
  ASSERT_EQ(files.commitReplacement(h), kOk);
  EXPECT_EQ(dir.read("new.lnk"), "n");
}

TEST_F(PosixFixture, RemoveAndRename) {
  dir.write("a.tmp", "a");
  dir.write("b.tmp", "b");
  EXPECT_EQ(files.rename(dos("A.TMP"), dos("b.tmp")), kDenied);  // the new name exists
  EXPECT_EQ(files.rename(dos("A.TMP"), dos("c.tmp")), kOk);
  EXPECT_EQ(dir.read("c.tmp"), "a");
  EXPECT_EQ(files.rename(dos("a.tmp"), dos("d.tmp")), kNotFound);
  EXPECT_EQ(files.remove(dos("C.tmp")), kOk);
  EXPECT_FALSE(dir.exists("c.tmp"));
  fs::create_directory(dir.path() / "sub");
  EXPECT_EQ(files.remove(dos("sub")), kDenied);
}

// Within a scope a listing is read once: a change behind the layer's back
// that leaves the directory's time alone is not seen, while every change
// through the layer is.
TEST_F(PosixFixture, ListingScopeKeepsListingsUntilTheLayerChangesNames) {
  dir.write("module.bas", "x");
  const auto stamp = fs::last_write_time(dir.path());
  {
    ListingScope scope(files);
    EXPECT_EQ(files.hostPath(dos("MODULE.BAS")), host("module.bas"));
    fs::rename(dir.path() / "module.bas", dir.path() / "Module.bas");
    fs::last_write_time(dir.path(), stamp);
    EXPECT_EQ(files.hostPath(dos("MODULE.BAS")), host("module.bas"));  // kept
    int h = -1;
    ASSERT_EQ(files.create(dos("other.bas"), h), kOk);
    ASSERT_EQ(files.close(h), kOk);
    EXPECT_EQ(files.hostPath(dos("MODULE.BAS")), host("Module.bas"));
    dir.write("Late.bas", "x");  // the directory's time moves
    EXPECT_EQ(files.hostPath(dos("LATE.BAS")), host("Late.bas"));
  }
  fs::rename(dir.path() / "Module.bas", dir.path() / "mODULE.bas");
  fs::last_write_time(dir.path(), stamp);
  EXPECT_EQ(files.hostPath(dos("MODULE.BAS")), host("mODULE.bas"));  // no scope: read afresh
}

// The quick ways: a path found as written needs no directory read, a test
// for existence reads no archive mark, and relative paths stay relative.
// Each answers exactly as the full way does.
// Asked this often in one scope, a directory is answered from its listing.
constexpr int kOften = 100;

// Once alone, and then again and again within a scope (from the listings).
TEST_F(PosixFixture, ExistenceAnswersAsTheSearchDoes) {
  dir.write("Prog.bas", "x");
  dir.write("PROG.BAK", "x");
  dir.write("sub/Util.bas", "x");
  dir.write("averyveryverylongname.bas", "x");
  fs::create_directory(dir.path() / "Folder");
  fs::create_symlink(dir.path() / "gone", dir.path() / "dangling");
  fs::create_symlink(dir.path() / "Prog.bas", dir.path() / "link.bas");
  fs::create_symlink(dir.path() / "Folder", dir.path() / "dirlink");
  const std::string specs[] = {"Prog.bas",
                               "PROG.BAS",
                               "prog.bak",
                               "sub\\Util.bas",
                               "SUB/UTIL.BAS",
                               "folder",
                               "Folder",
                               "missing",
                               "nodir\\x",
                               "Prog.bas\\x",
                               "*.bas",
                               "*.none",
                               "?ROG.*",
                               "averyveryverylongname.bas",
                               "dangling",
                               "link.bas",
                               "dirlink",
                               "sub\\",
                               std::string("Pr\0g", 4)};
  const auto answersAlike = [&](const std::string& spec) {
    std::vector<FoundFile> found;
    EXPECT_EQ(files.findAny(spec), files.findFiles(spec, found)) << spec;
  };
  for (const std::string& spec : specs) answersAlike(dos(spec));
  {
    ListingScope scope(files);
    for (int round = 0; round < kOften; ++round)
      for (const std::string& spec : specs) answersAlike(dos(spec));
  }
  test::ChangeDir here(dir.path());
  ListingScope scope(files);
  for (int round = 0; round < kOften; ++round)
    for (const std::string spec : {"Prog.bas", "prog.bas", "C:sub\\util.bas", "nodir/x", "*.BAS"})
      answersAlike(spec);
}

// Within a scope, what the listings say stands until the layer changes a
// name itself or hands a path out to start a program, which may change any
// directory.
TEST_F(PosixFixture, ListingsStandUntilAProgramMayRun) {
  const auto object = [](int i) { return std::to_string(i).insert(0, 1, 'M').append(".OBJ"); };
  for (int i = 0; i < kOften; ++i) dir.write(object(i), "x");
  const auto exists = [&](std::string_view name) { return files.findAny(dos(name)).ok(); };
  {
    ListingScope scope(files);
    for (int i = 0; i < kOften; ++i) ASSERT_TRUE(exists(object(i)));
    dir.write("LATE.OBJ", "x");
    fs::remove(dir.path() / "M0.OBJ");
    EXPECT_FALSE(exists("LATE.OBJ"));  // as read
    EXPECT_TRUE(exists("M0.OBJ"));

    int h = -1;
    ASSERT_EQ(files.create(dos("linktemp"), h), kOk);
    ASSERT_EQ(files.close(h), kOk);
    EXPECT_TRUE(exists("linktemp"));  // the layer's own change
    EXPECT_TRUE(exists("LATE.OBJ"));  // read again with it

    dir.write("LATER.OBJ", "x");
    files.hostPath(dos("LINK.EXE"));  // a program is to start
    EXPECT_TRUE(exists("LATER.OBJ"));
    fs::remove(dir.path() / "M1.OBJ");
    EXPECT_FALSE(exists("M1.OBJ"));
  }
  fs::remove(dir.path() / "M2.OBJ");
  EXPECT_FALSE(exists("M2.OBJ"));  // no scope: asked afresh
}

// A relative path found as written is used relative to the current
// directory; what the layer hands out is still a path from the root.
TEST_F(PosixFixture, RelativePathsWorkForEveryOperation) {
  dir.write("DATA.LNK", "old");
  dir.write("sub/Util.bas", "x");
  test::ChangeDir here(dir.path());
  EXPECT_EQ(fs::path(files.hostPath("DATA.LNK")), fs::current_path() / "DATA.LNK");
  EXPECT_EQ(fs::path(files.hostPath("sub\\Util.bas")), fs::current_path() / "sub/Util.bas");
  EXPECT_EQ(fs::path(files.hostPath("C:sub\\UTIL.BAS")), fs::current_path() / "sub/Util.bas");

  int h = -1;
  std::uint32_t done = 0;
  ASSERT_EQ(files.createReplacement("DATA.LNK", h), kOk);
  ASSERT_EQ(files.write(h, "new", 3, done), kOk);
  ASSERT_EQ(files.commitReplacement(h), kOk);
  EXPECT_EQ(dir.read("DATA.LNK"), "new");
  size_t entries = 0;
  for ([[maybe_unused]] auto& e : fs::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 2u);  // DATA.LNK and sub: no new file left behind

  int a = -1;
  EXPECT_EQ(files.getAttributes("sub\\Util.bas", a), kOk);
  EXPECT_EQ(files.setAttributes("sub\\Util.bas", attribute::kReadOnly), kOk);
  EXPECT_EQ(files.getAttributes("sub\\Util.bas", a), kOk);
  EXPECT_EQ(a & attribute::kReadOnly, attribute::kReadOnly);
  EXPECT_EQ(files.rename("DATA.LNK", "OTHER.LNK"), kOk);
  EXPECT_EQ(files.remove("OTHER.LNK"), kOk);
  EXPECT_FALSE(dir.exists("OTHER.LNK"));
}

// The nanoseconds since the epoch of the file's last change (ctime).
std::int64_t ChangedOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0);
  return st.st_ctim.tv_sec * 1'000'000'000LL + st.st_ctim.tv_nsec;
}

// The mark holds seconds, a point, nine digits of nanoseconds, the size, the
// inode number and the change time its own writing left.  A mark of an
// earlier form, without the inode or the change time, reads as changed: such
// a source compiles once more.
TEST_F(PosixFixture, ArchiveMarkKeepsItsStoredForm) {
  if (!dir.keepsExtendedAttributes()) GTEST_SKIP() << "no extended attributes on this file system";
  dir.write("prog.bas", "abc");
  const timespec times[2] = {{1000000000, 56}, {1000000000, 56}};
  ASSERT_EQ(utimensat(AT_FDCWD, host("prog.bas").c_str(), times, 0), 0);
  ASSERT_EQ(files.setAttributes(dos("prog.bas"), 0), kOk);
  char mark[80] = {};
  const ssize_t length = getxattr(host("prog.bas").c_str(), "user.kaven.archive", mark, 80);
  ASSERT_GT(length, 0) << "no mark written";
  const std::string inode = std::to_string(InodeOf(host("prog.bas")));
  const std::string written(mark, static_cast<size_t>(length));
  const std::string head = "1000000000.000000056 3 " + inode + " ";
  ASSERT_TRUE(written.starts_with(head)) << written;
  const std::int64_t recorded = std::stoll(written.substr(head.size()));
  EXPECT_LE(recorded, ChangedOf(host("prog.bas")));
  EXPECT_LE(ChangedOf(host("prog.bas")) - recorded, 50'000'000) << "the second writing's change";

  const auto markAs = [&](const std::string& text) {
    ASSERT_EQ(setxattr(host("prog.bas").c_str(), "user.kaven.archive", text.data(), text.size(), 0),
              0);
  };
  int a = -1;
  for (const std::string& earlier :
       {std::string("1000000000.000000056 3"), "1000000000.000000056 3 " + inode}) {
    markAs(earlier);
    EXPECT_EQ(files.getAttributes(dos("prog.bas"), a), kOk);
    EXPECT_EQ(a, attribute::kArchive) << earlier;
  }

  const timespec later[2] = {{1700000000, 123456789}, {1700000000, 123456789}};
  ASSERT_EQ(utimensat(AT_FDCWD, host("prog.bas").c_str(), later, 0), 0);
  markAs("1700000000.123456789 3 " + inode + " " + std::to_string(ChangedOf(host("prog.bas"))));
  EXPECT_EQ(files.getAttributes(dos("prog.bas"), a), kOk);
  EXPECT_EQ(a, 0);
}

// A copy that keeps the times, the size and the extended attributes (cp -a,
// rsync -aX, tar --xattrs) brings the mark along, but it is a changed file
// all the same, its bit set: copied to a new file put in place (a new inode),
// or put back over the file itself later (the same inode, but not the
// change time the mark's writing left).
TEST_F(PosixFixture, CopyKeepingTimesAndMarkIsChanged) {
  if (!dir.keepsExtendedAttributes()) GTEST_SKIP() << "no extended attributes on this file system";
  struct Row {
    const char* name;
    bool sameInode;
  };
  test::ForEachRow<Row>(
      {{"a new file put in place", false}, {"put back over the file", true}}, [&](const Row& row) {
        dir.write("prog.bas", "PRINT 1\r\n");
        ASSERT_EQ(files.setAttributes(dos("prog.bas"), 0), kOk);
        ASSERT_EQ(attributes("prog.bas"), 0);
        const std::uint64_t inode = InodeOf(host("prog.bas"));
        ASSERT_EQ(std::system(("cp -a " + host("prog.bas") + " " + host("kept.bas")).c_str()), 0);
        if (row.sameInode) {
          // Put back later than a mark takes to settle, as a restore comes.
          std::this_thread::sleep_for(std::chrono::milliseconds(100));
          ASSERT_EQ(std::system(("cp -a " + host("kept.bas") + " " + host("prog.bas")).c_str()), 0);
        } else {
          ASSERT_EQ(std::system(("mv " + host("kept.bas") + " " + host("prog.bas")).c_str()), 0);
        }
        ASSERT_EQ(InodeOf(host("prog.bas")) == inode, row.sameInode);
        char mark[80];
        ASSERT_GT(getxattr(host("prog.bas").c_str(), "user.kaven.archive", mark, 80), 0)
            << "the copy kept the mark";
        EXPECT_EQ(attributes("prog.bas"), attribute::kArchive);
      });
}

// The stamp is taken with the attributes; the bit is cleared against it
// only while the file still matches it, so an edit saved in between (while
// the module compiled) keeps the bit set, even one whose modification time
// was put back.  A read-only file is marked too.
TEST_F(PosixFixture, ArchiveBitClearedOnlyWhileTheStampMatches) {
  if (!dir.keepsExtendedAttributes()) GTEST_SKIP() << "no extended attributes on this file system";
  struct Edit {
    const char* name;
    bool timePutBack;
  };
  const Edit edits[] = {{"saved anew", false}, {"saved with its time put back", true}};
  test::ForEachRow(edits, [&](const Edit& edit) {
    dir.write("edited.bas", "PRINT 1\r\n");
    int a = 0;
    FileStamp before;
    ASSERT_EQ(files.stampFile(dos("edited.bas"), a, before), kOk);
    dir.write("edited.bas", "PRINT 2\r\n");  // saved while it compiled
    if (edit.timePutBack) {
      const timespec times[2] = {{before.seconds, before.nanoseconds},
                                 {before.seconds, before.nanoseconds}};
      ASSERT_EQ(utimensat(AT_FDCWD, host("edited.bas").c_str(), times, 0), 0);
    }
    EXPECT_EQ(files.clearArchiveBit(dos("edited.bas"), before), kOk);
    EXPECT_EQ(attributes("edited.bas"), attribute::kArchive);
  });

  dir.write("prog.bas", "PRINT 1\r\n");
  makeReadOnly("prog.bas");
  int a = 0;
  FileStamp stamp;
  ASSERT_EQ(files.stampFile(dos("PROG.BAS"), a, stamp), kOk);
  EXPECT_EQ(a, attribute::kArchive | attribute::kReadOnly);
  EXPECT_EQ(stamp.size, 9);
  EXPECT_EQ(stamp.inode, InodeOf(host("prog.bas")));
  EXPECT_EQ(stamp.changed, ChangedOf(host("prog.bas")));
  EXPECT_EQ(files.clearArchiveBit(dos("prog.bas"), stamp), kOk);
  EXPECT_EQ(attributes("prog.bas"), attribute::kReadOnly);
  // The mark's writing changed the file's change time: the stamp now is
  // the one a later build takes.
  ASSERT_EQ(files.stampFile(dos("prog.bas"), a, stamp), kOk);
  EXPECT_EQ(a, attribute::kReadOnly);
  const FileStamp prog = stamp;

  // Not a regular file, or not there: no stamp.
  dir.write("sub/x.bas", "");
  for (const std::string name : {"sub", "none.bas", "nodir\\x.bas"}) {
    EXPECT_NE(files.stampFile(dos(name), a, stamp), kOk) << name;
    EXPECT_EQ(a, -1) << name;
  }
  EXPECT_EQ(files.stampFile(dos("nodir\\x.bas"), a, stamp), kNoPath);
  // Within a listing scope (a build), the same answers through the open
  // directory: the name as written, else without regard to case.
  {
    ListingScope scope(files);
    FileStamp again;
    for (const std::string name : {"prog.bas", "PROG.BAS", "Prog.Bas"}) {
      ASSERT_EQ(files.stampFile(dos(name), a, again), kOk) << name;
      EXPECT_EQ(again, prog) << name;
      EXPECT_EQ(a, attribute::kReadOnly) << name;
    }
    EXPECT_EQ(files.stampFile(dos("edited.bas"), a, again), kOk);
    EXPECT_EQ(a, attribute::kArchive);
    EXPECT_EQ(files.stampFile(dos("sub"), a, again), kNotFound);
    EXPECT_EQ(files.stampFile(dos("none.bas"), a, again), kNotFound);
    EXPECT_EQ(files.stampFile(dos("nodir\\x.bas"), a, again), kNoPath);
  }
  // A wildcard name is there when something matches; its stamp matches nothing.
  EXPECT_EQ(files.stampFile(dos("ED*.BAS"), a, stamp), kOk);
  EXPECT_EQ(a, -1);
  EXPECT_EQ(files.clearArchiveBit(dos("edited.bas"), stamp), kOk);
  EXPECT_EQ(attributes("edited.bas"), attribute::kArchive);
}

TEST(ErrnoStatus, HostFailuresReadAsDos) {
  struct Case {
    int error;
    CallKind kind;
    DosStatus want;
  };
  const Case cases[] = {
      {ENOENT, CallKind::Open, DosStatus::Failed(2)},
      {ENOTDIR, CallKind::Name, DosStatus::Failed(3)},
      {EACCES, CallKind::Open, DosStatus::Failed(5, 5)},
      {EMFILE, CallKind::Open, DosStatus::Failed(4)},
      {EBADF, CallKind::Read, DosStatus::Failed(6)},
      {ETXTBSY, CallKind::Open, DosStatus::Failed(5, dos_code::kSharingViolation)},
      {ENOLCK, CallKind::Write,
       DosStatus::DeviceError(device_code::kGeneralFailure, dos_code::kLockViolation)},
      {EROFS, CallKind::Create, DosStatus::DeviceError(device_code::kWriteProtect)},
      {EIO, CallKind::Read, DosStatus::DeviceError(device_code::kReadFault)},
      {EIO, CallKind::Write, DosStatus::DeviceError(device_code::kGeneralFailure)},
      {ENOSPC, CallKind::Create, DosStatus::Failed(5, dos_code::kDiskFull)},
      {ENOMEDIUM, CallKind::Open, DosStatus::DeviceError(device_code::kDriveNotReady)},
      {EXDEV, CallKind::Name, DosStatus::Failed(dos_code::kNotSameDevice)},
      {EOVERFLOW, CallKind::Read, DosStatus::DeviceError(device_code::kGeneralFailure)},
  };
  for (const Case& c : cases) EXPECT_EQ(StatusFromErrno(c.error, c.kind), c.want) << c.error;
}

}  // namespace
}  // namespace kaven::host
