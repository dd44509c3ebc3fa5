// The text of the linker response file, line by line and byte by byte.
#include "builder/response_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/table.h"

namespace kaven {
namespace {

using Lines = std::vector<std::string>;

struct ResponseCase {
  const char* what;
  std::vector<std::pair<int, std::string>> settings;
  Lines modules;
  Lines lines;
};

TEST(ResponseFileLines, FollowTheAnswersOfTheLinker) {
  const ResponseCase cases[] = {
      {"the two-module program with stubs and libraries",
       {{LinkSwitches, "/EX /NOD"},
        {StubPath, "C:\\TOOLS\\STUBS"},
        {StubFiles, "NOCOM.OBJ NOLPT.OBJ"},
        {ExeName, "MAIN.EXE"},
        {LibraryPath, "C:\\TOOLS\\LIB"},
        {Libraries, "TOOLS.LIB D:\\LIB\\EXTRA.LIB"}},
       {"C:\\SRC\\MAIN.BAS", "C:\\SRC\\UTIL.BAS"},
       {"/EX /NOD MAIN+", "UTIL+", "C:\\TOOLS\\STUBS\\NOCOM.OBJ+", "C:\\TOOLS\\STUBS\\NOLPT.OBJ",
        "MAIN.EXE", "", "C:\\TOOLS\\LIB\\TOOLS.LIB+", "D:\\LIB\\EXTRA.LIB", ""}},
      {"one module and nothing else",
       {{ExeName, "  PROG.EXE "}},
       {"C:\\SRC\\PROG.BAS"},
       {" PROG", "PROG.EXE", "", ""}},
      {"no run file name", {}, {"PROG.BAS"}, {" PROG", "", "", ""}},
      {"additional switches alone",
       {{ExtraLinkSwitches, "/SE:256"}},
       {"C:\\SRC\\PROG.BAS"},
       {" /SE:256 PROG", "", "", ""}},
      {"both switch settings, trimmed",
       {{LinkSwitches, " /EX "}, {ExtraLinkSwitches, " /SE:256"}},
       {"PROG.BAS"},
       {"/EX /SE:256 PROG", "", "", ""}},
      {"only additional stubs: a '+' after the last module",
       {{StubPath, "C:\\STUBS"}, {ExtraStubFiles, "NOGRAPH.OBJ"}},
       {"A.BAS", "B.BAS"},
       {" A+", "B+", "C:\\STUBS\\NOGRAPH.OBJ", "", "", ""}},
      {"three modules",
       {},
       {"A.BAS", "SRC\\B.BAS", "C:\\X\\C.BAS"},
       {" A+", "B+", "C", "", "", ""}},
      {"a module's '/' is no directory", {}, {"C:\\SRC\\LIB/U.BAS"}, {" LIB/U", "", "", ""}},
      {"a lower-case module keeps its extension", {}, {"SRC\\util.bas"}, {" util.bas", "", "", ""}},
      {"several blanks give no empty lines",
       {{Libraries, "A.LIB    B.LIB"},
        {StubFiles, "  X.OBJ   Y.OBJ  "},
        {ExtraStubFiles, " Z.OBJ"}},
       {"P.BAS"},
       {" P+", "X.OBJ+", "Y.OBJ+", "Z.OBJ", "", "", "A.LIB+", "B.LIB", ""}},
      {"NULs separate names as blanks do",
       {{Libraries, std::string("A.LIB\0\0B.LIB", 12)}},
       {"P.BAS"},
       {" P", "", "", "A.LIB+", "B.LIB", ""}},
      {"a name's own '+' stays but the last loses one",
       {{Libraries, "A.LIB+ B.LIB C.LIB++"}, {StubFiles, "X.OBJ+ Y.OBJ+"}},
       {"P.BAS"},
       {" P+", "X.OBJ+", "Y.OBJ", "", "", "A.LIB+", "B.LIB+", "C.LIB+", ""}},
      {"names with a drive or a directory get no prefix",
       {{LibraryPath, "C:\\LIB"},
        {Libraries, "D:SPECIAL.LIB SUB\\A.LIB x/b.lib PLAIN.LIB"},
        {StubPath, "C:\\STUBS\\"},
        {StubFiles, "D:S.OBJ X/Y.OBJ"},
        {ExtraStubFiles, "T.OBJ"}},
       {"P.BAS"},
       // A "/" is no directory: those names get the prefix.
       {" P+", "D:S.OBJ+", "C:\\STUBS\\X/Y.OBJ+", "C:\\STUBS\\T.OBJ", "", "", "D:SPECIAL.LIB+",
        "SUB\\A.LIB+", "C:\\LIB\\x/b.lib+", "C:\\LIB\\PLAIN.LIB", ""}},
      {"no prefix for a blank path",
       {{Libraries, "A.LIB"}, {StubFiles, "S.OBJ"}},
       {"P.BAS"},
       {" P+", "S.OBJ", "", "", "A.LIB", ""}},
      // The prefix goes on a library as it is written: a lone "+" at the end
      // is no name once it has lost its "+", and no line.
      {"a lone '+' after the last library",
       {{LibraryPath, "C:\\LIB"}, {Libraries, "A.LIB +"}},
       {"P.BAS"},
       {" P", "", "", "C:\\LIB\\A.LIB+", ""}},
      {"a lone '+' after the last library, no path",
       {{Libraries, "A.LIB  +"}},
       {"P.BAS"},
       {" P", "", "", "A.LIB+", ""}},
      // Stubs get their prefix first.  Without one, the lone "+" gives an
      // empty line that ends the object answer, so that the run file does not
      // join the objects.
      {"a lone '+' after the last stub",
       {{StubPath, "C:\\S"}, {StubFiles, "X.OBJ +"}},
       {"P.BAS"},
       {" P+", "C:\\S\\X.OBJ+", "C:\\S\\", "", "", ""}},
      {"a lone '+' after the last stub, no path",
       {{StubFiles, "X.OBJ +"}, {ExeName, "P.EXE"}},
       {"P.BAS"},
       {" P+", "X.OBJ+", "", "P.EXE", "", ""}},
  };
  for (const ResponseCase& c : cases) {
    ProjectData project;
    for (const auto& [setting, value] : c.settings) project[setting].assign(value);
    EXPECT_EQ(ResponseFileLines(project, c.modules), c.lines) << c.what;
  }
}

TEST(NameLines, WriteNothingForAListWithoutNames) {
  for (std::string_view list : {std::string_view(""), std::string_view(" "),
                                std::string_view("\0\0", 2), std::string_view(" \0 ", 3)})
    for (PrefixOn on : {PrefixOn::Words, PrefixOn::Names})
      EXPECT_TRUE(NameLines(list, "C:\\LIB\\", on).empty());
}

// DOS reaches every path but one with "LONG" in it.
struct ReachAllButLong : programs::DosReach {
  std::string problem(std::string_view word) const override {
    return word.find("LONG") == std::string_view::npos ? "" : "no DOS name";
  }
};

// A path DOS cannot reach is told with the answer it stands in and the
// setting to mend; a word that names no path (a switch, a module's object)
// is no path to reach.
TEST(ResponseFileProblem, NamesTheAnswerAndItsSetting) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, std::string>> settings;
    std::string problem;
  };
  const std::string cannot = " in the response file cannot be reached in DOS (no DOS name); set ";
  test::ForEachRow<Case>(
      {
          {"every path within reach",
           {{StubPath, "C:\\S"}, {StubFiles, "X.OBJ"}, {Libraries, "C:\\LIB\\A.LIB"}},
           ""},
          {"no path words", {{LinkSwitches, "/LONG"}, {ExeName, "LONGNAME.EXE"}}, ""},
          {"a stub",
           {{StubPath, "C:\\LONGSTUB"}, {StubFiles, "X.OBJ Y.OBJ"}},
           "the stub file C:\\LONGSTUB\\X.OBJ" + cannot +
               "the path to stub files or the stub files to add to a path DOS can name"},
          {"the run file after objects continued",
           {{StubFiles, "X.OBJ Y.OBJ"}, {ExeName, "C:\\LONG\\P.EXE"}},
           "the run file C:\\LONG\\P.EXE" + cannot +
               "the run-time file name to a path DOS can name"},
          {"a library",
           {{Libraries, "A.LIB C:\\LONG\\B.LIB"}},
           "the library C:\\LONG\\B.LIB" + cannot +
               "the path to library files or the libraries to link with to a path DOS can name"},
      },
      [](const Case& c) {
        ProjectData project;
        for (const auto& [setting, value] : c.settings) project[setting].assign(value);
        const Lines lines = ResponseFileLines(project, {"C:\\SRC\\LONGMAIN.BAS", "UTIL.BAS"});
        EXPECT_EQ(ResponseFileProblem(lines, ReachAllButLong()), c.problem);
      });
}

}  // namespace
}  // namespace kaven
