// Finding the host names of DOS paths: paths found as written, "." and "..",
// the listings kept for a scope and the directories they belong to.
#include "host/files/name_resolver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "host/file_system.h"
#include "host/files/posix_file_system.h"
#include "support/table.h"
#include "support/temp_dir.h"

namespace kaven::host {
namespace {

namespace fs = std::filesystem;

// A path as DOS text, taken apart.
DosPath Dos(const std::string& spec) { return ParseDosPath(spec); }

// Lookups in a scope until the directory's listing is read whole and kept.
void ListWhole(NameResolver& names, const std::string& spec) {
  for (int i = 0; i < 64; ++i) static_cast<void>(names.regularFile(Dos(spec)));
}

struct NameResolverTest : ::testing::Test {
  test::TempDir dir;
  NameResolver names;
  std::string root = dir.path().string();

  void SetUp() override {
    dir.write("Src/Lib/prog.bas", "x");
    dir.write("Src/other.bas", "x");
    dir.write("top.bas", "x");
  }
};

// A path that is there as written is given with its parts joined by "/",
// relative ("./...") when it was; one found without regard to case, with
// the names on disk.
TEST_F(NameResolverTest, PathsAreJoinedWithSlashes) {
  const test::ChangeDir here(dir.path());
  struct Case {
    std::string spec;
    std::string path, directory, name;
  };
  test::ForEachRow<Case>(
      {
          {"Src\\Lib\\prog.bas", "./Src/Lib/prog.bas", "./Src/Lib", "prog.bas"},
          {"Src/Lib/prog.bas", "./Src/Lib/prog.bas", "./Src/Lib", "prog.bas"},
          {"top.bas", "./top.bas", ".", "top.bas"},
          {root + "/Src/Lib/prog.bas", root + "/Src/Lib/prog.bas", root + "/Src/Lib", "prog.bas"},
          {"SRC\\LIB\\PROG.BAS", root + "/Src/Lib/prog.bas", root + "/Src/Lib", "prog.bas"},
          {root + "\\src\\lib\\PROG.BAS", root + "/Src/Lib/prog.bas", root + "/Src/Lib",
           "prog.bas"},
      },
      [&](const Case& c) {
        const NameResolver::Resolved r = names.resolve(Dos(c.spec));
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.path, c.path);
        EXPECT_EQ(r.directory, c.directory);
        EXPECT_EQ(r.name, c.name);
      });
}

// "." and ".." are no names of a listing, and stand for themselves in a
// path, whatever the case of the names around them.
TEST_F(NameResolverTest, DotAndDotDotAreNeverListedAndStandForThemselves) {
  for (const bool inScope : {false, true}) {
    if (inScope) names.beginScope();
    const std::vector<std::string>* listed = names.names(root + "/Src");
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(*listed, (std::vector<std::string>{"Lib", "other.bas"})) << inScope;
    struct Case {
      std::string spec;
      std::string path;
    };
    test::ForEachRow<Case>(
        {
            {root + "/src/lib/../other.bas", root + "/Src/Lib/../other.bas"},
            {root + "/SRC/./LIB/PROG.BAS", root + "/Src/./Lib/prog.bas"},
            {root + "/src/../Src/Lib/prog.bas", root + "/Src/../Src/Lib/prog.bas"},
        },
        [&](const Case& c) {
          const NameResolver::Resolved r = names.resolve(Dos(c.spec));
          EXPECT_EQ(r.code, 0);
          EXPECT_EQ(r.path, c.path);
        });
    // A directory, not a file, and never a name listed in it.
    EXPECT_EQ(names.regularFile(Dos(root + "/Src/..")), 2);
    ListWhole(names, root + "/Src/other.bas");
    EXPECT_EQ(names.regularFile(Dos(root + "/Src/..")), 2);
    EXPECT_EQ(names.regularFile(Dos(root + "/Src/.")), 2);
  }
  names.endScope();
}

// A listing kept for a scope is put in order once, however often it is
// asked for: each name once.
TEST_F(NameResolverTest, AKeptListingHoldsEachNameOnce) {
  dir.write("Src/B.BAS", "x");
  dir.write("Src/a.bas", "x");
  names.beginScope();
  const std::string src = root + "/Src";
  std::vector<std::string> first = *names.names(src);
  EXPECT_EQ(names.resolve(Dos(src + "/OTHER.BAS")).name, "other.bas");  // found by its folded name
  EXPECT_EQ(names.resolve(Dos(src + "/b.bas")).name, "B.BAS");
  const std::vector<std::string>& again = *names.names(src);
  EXPECT_EQ(again, first);
  EXPECT_EQ(again, (std::vector<std::string>{"B.BAS", "Lib", "a.bas", "other.bas"}));
  names.endScope();
}

// A relative path and an absolute one with the same parts name different
// directories, in a scope too, whichever is looked into first.
TEST_F(NameResolverTest, AbsoluteAndRelativeDirectoriesStayApart) {
  // Below the current directory, the parts of its own absolute path.
  const std::string parts = root.substr(1);
  dir.write(parts + "/relative.bas", "x");
  dir.write("absolute.bas", "x");
  const test::ChangeDir here(dir.path());
  const std::string relative = parts + "/";
  const std::string absolute = root + "/";
  for (const bool relativeFirst : {true, false}) {
    NameResolver scoped;
    scoped.beginScope();
    const auto Check = [&](bool isRelative) {
      const std::string& prefix = isRelative ? relative : absolute;
      EXPECT_EQ(scoped.regularFile(Dos(prefix + "relative.bas")), isRelative ? 0 : 2) << prefix;
      EXPECT_EQ(scoped.regularFile(Dos(prefix + "absolute.bas")), isRelative ? 2 : 0) << prefix;
      NameResolver::OpenDirectory open;
      ASSERT_TRUE(scoped.openDirectory(Dos(prefix + "x.bas"), open));
      EXPECT_EQ(*open.path, isRelative ? "./" + parts : root);
    };
    Check(relativeFirst);
    Check(!relativeFirst);
    ListWhole(scoped, relative + "relative.bas");
    ListWhole(scoped, absolute + "absolute.bas");
    Check(relativeFirst);
    Check(!relativeFirst);
    scoped.endScope();
  }
}

// Looked for without regard to case, a name stands for the first of its
// matches in byte order, the first time a kept listing is asked so and
// every time after; a name with no match stands for none.
TEST_F(NameResolverTest, ANameWithoutItsCaseIsTheFirstMatchInByteOrder) {
  for (const char* name : {"UTIL.BAS", "util.bas", "Util.Bas", "zeta.bas"}) dir.write(name, "x");
  NameResolver scoped;
  scoped.beginScope();
  ListWhole(scoped, root + "/top.bas");
  for (const char* asked : {"uTIL.bas", "UTIL.bAS", "util.BAS"})
    EXPECT_EQ(scoped.resolve(Dos(root + "/" + asked)).name, "UTIL.BAS") << asked;
  EXPECT_EQ(scoped.resolve(Dos(root + "/ZETA.BAS")).name, "zeta.bas");
  EXPECT_EQ(scoped.resolve(Dos(root + "/linktemp")).code, 2);
  scoped.endScope();
}

// A path ending in a separator names no file: the directory is there, its
// last component is not (2); a directory that is not there is 3.
TEST_F(NameResolverTest, AnEmptyNameIsNoFile) {
  names.beginScope();
  ListWhole(names, root + "/Src/other.bas");
  for (const bool kept : {false, true}) {
    if (kept) ListWhole(names, root + "/Src/x");
    const NameResolver::Resolved r = names.resolve(Dos(root + "/src/"));
    EXPECT_EQ(r.code, 2) << kept;
    EXPECT_EQ(r.path, root + "/Src") << kept;
    EXPECT_EQ(r.name, "") << kept;
    EXPECT_EQ(names.regularFile(Dos(root + "/Src/")), 2) << kept;
    EXPECT_EQ(names.regularFile(Dos(root + "/none/")), 3) << kept;
    EXPECT_EQ(names.resolve(Dos(root + "/none/")).code, 3) << kept;
  }
  names.endScope();
}

// Once a program may have run, a directory it replaced is read and opened
// anew: the build sees the files the program left.
TEST(NameResolverScope, ADirectoryReplacedByAProgramIsOpenedAnew) {
  test::TempDir dir;
  dir.write("obj/PROG.OBJ", "old");
  dir.write("obj/Old.obj", "");
  PosixFileSystem files;
  const std::string obj = dir.dos() + "OBJ\\";
  const auto Size = [&] {
    int attributes = 0;
    FileStamp stamp;
    EXPECT_EQ(files.stampFile(obj + "PROG.OBJ", attributes, stamp), DosStatus{});
    return stamp.size;
  };
  const auto Listed = [&] {
    std::vector<FoundFile> found;
    static_cast<void>(files.findFiles(obj + "*.OBJ", found));
    std::set<std::string> listed;
    for (const FoundFile& f : found) listed.insert(f.name);
    return listed;
  };
  ListingScope scope(files);
  EXPECT_EQ(Size(), 3);
  EXPECT_EQ(Listed(), (std::set<std::string>{"PROG.OBJ", "Old.obj"}));
  static_cast<void>(files.hostPath(obj + "PROG.OBJ"));  // handed to a program, which:
  fs::rename(dir.path() / "obj", dir.path() / "gone");
  dir.write("obj/PROG.OBJ", "newer");
  dir.write("obj/new.obj", "");
  EXPECT_EQ(Size(), 5);
  EXPECT_EQ(Listed(), (std::set<std::string>{"PROG.OBJ", "new.obj"}));
}

}  // namespace
}  // namespace kaven::host
