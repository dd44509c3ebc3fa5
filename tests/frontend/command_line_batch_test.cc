// The command line of the real program in batch mode: what it writes to
// standard output (a file here, so no terminal codes may appear) and its
// exit code, in a program directory of its own with the sample compiler and
// linker.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "records/project_data.h"
#include "support/temp_dir.h"

namespace kaven {
namespace {

namespace fs = std::filesystem;

const fs::path kSamples = fs::path(KAVEN_BUILD_DIR) / "samples";

std::string DataFile(std::string_view compilerPath, std::string_view sourceFile) {
  ProjectData p;
  p[CompilerPath].assign(compilerPath);
  p[LinkerPath].assign(compilerPath);
  p[SourcePath].assign("..\\src");
  p[SourceFile].assign(sourceFile);
  p[ExeName].assign("PROG");
  return std::string(reinterpret_cast<const char*>(&p), sizeof p);
}

std::string Quoted(std::string_view s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// prog/ is kaven's directory (a copy of the program, so that the kernel
// reports it there), tools/ holds the compiler and linker, src/ the
// sources, and work/ is the current directory of the run.
struct BatchFixture {
  test::TempDir dir;
  std::string output;
  int exitCode = -1;

  BatchFixture() {
    const fs::path binary = KAVEN_BINARY;
    fs::create_directories(dir.path() / "prog");
    fs::create_directories(dir.path() / "tools");
    fs::create_directories(dir.path() / "work");
    fs::copy_file(binary, dir.path() / "prog/kaven");
    fs::copy_file(kSamples / "BC.EXE", dir.path() / "tools/BC.EXE");
    fs::copy_file(kSamples / "LINK.EXE", dir.path() / "tools/LINK.EXE");
    dir.write("src/PROG.BAS", "PRINT \"HELLO\"\r\n");
    dir.write("src/BAD.BAS", "PRINT 1\r\n! no such statement\r\n");
    dir.write("prog/PROJ.LNK", DataFile("..\\tools", "PROG"));
    dir.write("prog/PROJ-1.LNK", DataFile("..\\tools", "PROG"));
    dir.write("prog/BAD.LNK", DataFile("..\\tools", "BAD"));
    dir.write("prog/EMPTY.LNK", "");
    dir.write("prog/SHORT.LNK", std::string(100, ' '));
    dir.write("OUT.LNK", DataFile("..\\tools", "PROG"));
  }

  // prefix: what the command starts with (another user, say); out: where
  // its standard output goes, as the shell redirects it.
  void run(const std::vector<std::string>& args, const std::string& prefix = "",
           const std::string& out = ">../stdout") {
    std::string command = "cd " + Quoted((dir.path() / "work").string()) + " && " + prefix +
                          Quoted((dir.path() / "prog/kaven").string());
    for (const std::string& a : args) command += " " + Quoted(a);
    command += " </dev/null " + out + " 2>../stderr; echo $? >../status";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    output = dir.read("stdout");
    exitCode = std::stoi(dir.read("status"));
  }
};

const std::string kUsage = "\nInvalid switch.  Usage is KAVEN [/Q] [/L | /C | /CO datafile]\n";
const std::string kNotFound = "\nData file not found or disk error\n";

const std::string kCompileProg =
    "Module name: ..\\SRC\\PROG.BAS\n\n"
    "BC.EXE - kaven's sample compiler\n"
    "Source file: ..\\SRC\\PROG.BAS\n"
    "1 line, 1 statement: object file PROG.OBJ written\n";
const std::string kBuildProg = kCompileProg +
                               "LINK.EXE - kaven's sample linker\n"
                               "Switches:  (none)\n"
                               "Objects:   PROG.OBJ\n"
                               "Libraries: (none)\n"
                               "Written: run file PROG.EXE\n";

TEST(BatchModeTest, TailsOfTheCommandLine) {
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string output;
    bool linked = false;  // PROG.EXE was made
  };
  const Case cases[] = {
      {{"/C", "PROJ"}, 0, kBuildProg, true},
      {{"/c", "proj.txt"}, 0, kBuildProg, true},
      {{"/X", "/C", "PROJ"}, 0, kBuildProg, true},
      {{"/C", "PROJ-1"}, 0, kBuildProg, true},
      {{"/Q", "/C", "PROJ "}, 0, kBuildProg, true},
      {{"/CO", "PROJ"}, 0, kCompileProg},
      {{"/C", "PROJ", "/X"}, 50, kUsage},
      {{"/x"}, 50, kUsage},
      {{"/C", "NOPE"}, 50, kNotFound},
      {{"/CO", "NOPE"}, 50, kNotFound},
      {{"/C", "..\\OUT"}, 50, kNotFound},
      {{"/C", "EMPTY"}, 50, "Could not locate BC.EXE\n"},
      {{"/C", "SHORT"}, 50, "Could not locate BC.EXE\n"},
      {{"/C", "BAD"},
       50,
       "Module name: ..\\SRC\\BAD.BAS\n\n"
       "BC.EXE - kaven's sample compiler\n"
       "Source file: ..\\SRC\\BAD.BAS\n"
       "..\\SRC\\BAD.BAS(2) : error: line refused: ! no such statement\n"
       "1 error, no object file written\n"
       "\nErrors in ..\\SRC\\BAD.BAS\n"},
  };
  for (const Case& c : cases) {
    BatchFixture f;
    f.run(c.args);
    const std::string tail = c.args.front() + (c.args.size() > 1 ? " " + c.args[1] : "");
    EXPECT_EQ(f.exitCode, c.exitCode) << tail;
    EXPECT_EQ(f.output, c.output) << tail;
    EXPECT_EQ(f.output.find('\x1b'), std::string::npos) << tail << ": no terminal codes";
    EXPECT_EQ(f.output.find('\r'), std::string::npos) << tail << ": host line ends";
    EXPECT_EQ(f.dir.exists("work/PROG.EXE"), c.linked) << tail;
    EXPECT_FALSE(f.dir.exists("work/linktemp")) << tail;
    EXPECT_FALSE(f.dir.exists("prog/kaven.cfg")) << tail << ": no configuration written";
  }
}

// What kaven writes that never arrives (a full disk, a closed standard
// output) fails the build however it went: a line on standard error, and
// exit code 50.  The tools' own output is theirs.
TEST(BatchModeTest, AReportThatCannotBeWrittenFailsTheBuild) {
  for (const char* out : {">/dev/full", ">&-"}) {
    for (const char* project : {"PROJ", "BAD"}) {
      BatchFixture f;
      f.run({"/C", project}, "", out);
      EXPECT_EQ(f.exitCode, 50) << out << " " << project;
      EXPECT_EQ(f.dir.read("stderr"), "kaven: cannot write to standard output\n")
          << out << " " << project;
    }
  }
}

// Root passes every permission check, so what a user meets is tried as
// one: the run's prefix that makes the run unprivileged, with the whole
// directory handed to that user; nothing when the machine cannot do it.
std::optional<std::string> Unprivileged(const BatchFixture& f) {
  if (geteuid() != 0) return "";
  if (std::system("command -v setpriv >/dev/null 2>&1") != 0) return std::nullopt;
  constexpr uid_t kNobody = 65534;
  for (const auto& entry : fs::recursive_directory_iterator(f.dir.path()))
    if (lchown(entry.path().c_str(), kNobody, kNobody) != 0) return std::nullopt;
  if (chown(f.dir.path().c_str(), kNobody, kNobody) != 0) return std::nullopt;
  return "setpriv --reuid=65534 --regid=65534 --clear-groups ";
}

TEST(BatchModeTest, ADataFileThatCannotBeReadIsNotFoundAndNoToolRuns) {
  BatchFixture f;
  const auto user = Unprivileged(f);
  if (!user) GTEST_SKIP() << "no way to run as a user who is not root here";
  fs::permissions(f.dir.path() / "prog/PROJ.LNK", fs::perms::none);
  f.run({"/C", "PROJ"}, *user);
  EXPECT_EQ(f.exitCode, 50);
  EXPECT_EQ(f.output, kNotFound);
  EXPECT_FALSE(f.dir.exists("work/PROG.OBJ"));
  EXPECT_FALSE(f.dir.exists("work/linktemp"));
}

// Clearing the archive bit changes nothing else: a read-only source stays
// read-only, and counts as compiled, for root and for a user who is not.
TEST(BatchModeTest, AReadOnlySourceStaysReadOnlyAndIsMarkedCompiled) {
  for (const bool asRoot : {true, false}) {
    BatchFixture f;
    std::string prefix;
    if (!asRoot) {
      const auto user = Unprivileged(f);
      if (!user) GTEST_SKIP() << "no way to run as a user who is not root here";
      prefix = *user;
    }
    const fs::path source = f.dir.path() / "src/PROG.BAS";
    fs::permissions(source, fs::perms::owner_read | fs::perms::group_read);
    f.run({"/CO", "PROJ"}, prefix);
    EXPECT_EQ(f.exitCode, 0) << asRoot;
    EXPECT_EQ(f.output, kCompileProg) << asRoot;
    EXPECT_EQ(fs::status(source).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read)
        << asRoot;
    f.run({"/CO", "PROJ"}, prefix);
    EXPECT_EQ(f.exitCode, 0) << asRoot;
    EXPECT_EQ(f.output, "") << asRoot << ": nothing to compile again";
  }
}

// -h prints what --help prints, names kaven's directory (the program's own
// here, where nothing is installed) and ends with exit code 0.
TEST(BatchModeTest, DashHPrintsTheHelp) {
  BatchFixture f;
  f.run({"--help"});
  const std::string help = f.output;
  EXPECT_EQ(f.exitCode, 0);
  EXPECT_TRUE(help.ends_with("now:\n  " + (f.dir.path() / "prog").string() + "/\n")) << help;
  f.run({"-h"});
  EXPECT_EQ(f.exitCode, 0);
  EXPECT_EQ(f.output, help);
  f.run({"/h"});  // a wrong command line keeps its usage line
  EXPECT_EQ(f.exitCode, 50);
  EXPECT_EQ(f.output, kUsage);
}

}  // namespace
}  // namespace kaven
