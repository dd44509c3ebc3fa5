// kaven's sample compiler and linker, run as kaven runs them: the compiler
// on "SOURCE/switches;", the linker on "@linktemp", in a work directory.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>

#include "support/captured_run.h"
#include "support/temp_dir.h"

namespace kaven {
namespace {

const std::string kSamples = std::string(KAVEN_BUILD_DIR) + "/samples/";

// A project directory: sources under SRC, objects and the response file in
// WORK, where the tools run.
struct Project {
  test::TempDir dir;
  std::string output;

  // Writing a file is what creates WORK, which has to exist before run() can start a tool in it.
  Project() { dir.write("WORK/keep", ""); }
  std::string path(std::string_view name) const { return (dir.path() / name).string(); }
  // The DOS name of a file of the project: "C:" and the host path with
  // backslashes.
  std::string dos(std::string_view name) const {
    // With the project in /tmp/p, "SRC/MAIN.BAS" gives C:\tmp\p\SRC\MAIN.BAS.
    std::string text = "C:" + path(name);
    for (char& c : text) c = c == '/' ? '\\' : c;
    return text;
  }
  // Returns the exit status and leaves the text in output, which the next run replaces, so a test
  // checks the output of one run before it starts another.
  int run(std::string_view tool, std::string_view arguments) {
    const test::CapturedRun run =
        test::RunIn(path("WORK"), kSamples + std::string(tool), arguments);
    output = run.output;
    return run.status;
  }
  bool has(std::string_view name) const { return dir.exists(name); }
};

std::string Upper(std::string text) {
  // The cast to unsigned char is needed because toupper is undefined for negative values other
  // than EOF, which a plain char can hold.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Six lines but three statements: DECLARE, CALL and PRINT count, while the two comment lines and
// the empty line do not. The compile test expects exactly these numbers.
const char kGoodSource[] =
    "' the main module\r\n"
    "DECLARE SUB Greet ()\r\n"
    "\r\n"
    "REM greet the user\r\n"
    "CALL Greet\r\n"
    "PRINT \"done\"\r\n";

TEST(SampleCompiler, WritesTheObjectFileOfTheSourcesBaseNameIntoTheCurrentDirectory) {
  struct Case {
    std::string arguments, object;
  };
  Project p;
  p.dir.write("SRC/MAIN.BAS", kGoodSource);
  p.dir.write("SRC/util.bas", "x = 1\n");
  // The upper-cased path no longer matches the case of the files on the host, so that row also
  // needs the compiler to find a source whatever its case.
  const Case cases[] = {
      {p.dos("SRC/MAIN.BAS") + "/O /E;", "MAIN.OBJ"},
      {"C:" + p.path("SRC/MAIN.BAS") + "/O /E;", "MAIN.OBJ"},  // "/" separators
      {Upper(p.dos("SRC/MAIN.BAS")) + ";", "MAIN.OBJ"},        // as kaven upper-cases it
      {p.dos("SRC/util.bas") + ";", "util.bas.OBJ"},           // only ".BAS" is cut
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    EXPECT_EQ(p.run("BC.EXE", c.arguments), 0) << p.output;
    ASSERT_TRUE(p.has("WORK/" + c.object)) << p.output;
    EXPECT_NE(p.output.find("object file " + c.object + " written"), std::string::npos) << p.output;
    EXPECT_NE(p.output.find("kaven's sample compiler"), std::string::npos);
    // Three of the cases write MAIN.OBJ. Without this removal, an object left by an earlier case
    // would satisfy the check for a later one.
    std::filesystem::remove(p.path("WORK/" + c.object));
  }
  // Compiled again because the loop has removed the object and its last output is that of
  // util.bas.
  p.run("BC.EXE", p.dos("SRC/MAIN.BAS") + "/O /E;");
  EXPECT_NE(p.output.find("6 lines, 3 statements"), std::string::npos) << p.output;
  const std::string object = p.dir.read("WORK/MAIN.OBJ");
  EXPECT_NE(object.find("Source: " + p.dos("SRC/MAIN.BAS") + "\r\n"), std::string::npos);
  EXPECT_NE(object.find("Switches: /O /E\r\n"), std::string::npos);
}

TEST(SampleCompiler, ALineStartingWithAnExclamationMarkFailsTheCompileNamingFileAndLine) {
  Project p;
  p.dir.write("SRC/BAD.BAS", "PRINT 1\r\n  ! not BASIC\r\nPRINT 2\r\n!again\r\n");
  EXPECT_EQ(p.run("BC.EXE", p.dos("SRC/BAD.BAS") + "/O;"), 1);
  EXPECT_NE(p.output.find(p.dos("SRC/BAD.BAS") + "(2) : error: line refused:   ! not BASIC\n"),
            std::string::npos)
      << p.output;
  EXPECT_NE(p.output.find(p.dos("SRC/BAD.BAS") + "(4) : error"), std::string::npos);
  EXPECT_NE(p.output.find("2 errors, no object file written"), std::string::npos);
  EXPECT_FALSE(p.has("WORK/BAD.OBJ"));
}

TEST(SampleCompiler, AMissingSourceEndsWithExitCodeTwo) {
  Project p;
  // Exit code 2 means the compiler had no source to work on, here a missing file and below an
  // empty command line. Refused lines in a source that opens give 1.
  EXPECT_EQ(p.run("BC.EXE", p.dos("SRC/GONE.BAS") + "/O /E;"), 2);
  EXPECT_NE(p.output.find(p.dos("SRC/GONE.BAS") + " : fatal error: cannot open the source file"),
            std::string::npos)
      << p.output;
  EXPECT_EQ(p.run("BC.EXE", ""), 2);
  EXPECT_NE(p.output.find("Usage: BC.EXE"), std::string::npos);
}

TEST(SampleLinker, LinksTheObjectsOfTheResponseFileIntoTheRunFile) {
  Project p;
  p.dir.write("WORK/MAIN.OBJ", "obj");
  p.dir.write("WORK/UTIL.OBJ", "obj");
  p.dir.write("STUBS/NOCOM.OBJ", "obj");
  p.dir.write("LIB/TOOLS.LIB", "lib");
  // A "+" at the end of a line continues the answer on the next, so MAIN, UTIL and the stub form
  // one object list after the switches. Then come the run file, an empty answer and the library.
  // MAIN, UTIL and TOOLS are given without an extension, and the linker has to add .OBJ or .LIB.
  p.dir.write("WORK/linktemp", "/EX /NOD MAIN+\r\nUTIL+\r\n" + p.dos("STUBS/NOCOM.OBJ") +
                                   "\r\nDEMO.EXE\r\n\r\n" + p.dos("LIB/TOOLS") + "\r\n\r\n");
  EXPECT_EQ(p.run("LINK.EXE", "@linktemp"), 0) << p.output;
  EXPECT_NE(p.output.find("kaven's sample linker"), std::string::npos);
  EXPECT_NE(p.output.find("Written: run file DEMO.EXE"), std::string::npos) << p.output;
  const std::string program = p.dir.read("WORK/DEMO.EXE");
  EXPECT_NE(program.find("Switches: /EX /NOD\r\n"), std::string::npos) << program;
  EXPECT_NE(program.find("Objects: MAIN.OBJ UTIL.OBJ " + p.dos("STUBS/NOCOM.OBJ") + "\r\n"),
            std::string::npos)
      << program;
  EXPECT_NE(program.find("Libraries: " + p.dos("LIB/TOOLS") + ".LIB\r\n"), std::string::npos);

  // With the run file line blank, the program is named after the first object.
  p.dir.write("WORK/linktemp", " MAIN\r\n\r\n\r\n\r\n");
  EXPECT_EQ(p.run("LINK.EXE", "@linktemp"), 0) << p.output;
  // The first link wrote DEMO.EXE, so MAIN.EXE can only come from this one.
  EXPECT_TRUE(p.has("WORK/MAIN.EXE"));
}

TEST(SampleLinker, AMissingObjectOrResponseFileFailsTheLink) {
  Project p;
  p.dir.write("WORK/MAIN.OBJ", "obj");
  // Only MAIN.OBJ exists, so the link must fail on the second object.
  p.dir.write("WORK/linktemp", " MAIN+\r\nUTIL\r\nDEMO.EXE\r\n\r\n\r\n");
  EXPECT_EQ(p.run("LINK.EXE", "@linktemp"), 1);
  EXPECT_NE(p.output.find("LINK.EXE : fatal error: cannot find object file UTIL.OBJ\n"),
            std::string::npos)
      << p.output;
  // The error message ends with the object's name and a newline, so this shows that the object
  // which was found is not reported as missing.
  EXPECT_EQ(p.output.find("MAIN.OBJ\n"), std::string::npos);
  EXPECT_FALSE(p.has("WORK/DEMO.EXE"));

  // Without a response file the exit code is 2, unlike the 1 for a missing object.
  std::filesystem::remove(p.path("WORK/linktemp"));
  EXPECT_EQ(p.run("LINK.EXE", "@linktemp"), 2);
  EXPECT_NE(p.output.find("cannot open the response file linktemp"), std::string::npos);
}

}  // namespace
}  // namespace kaven
