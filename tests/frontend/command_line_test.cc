// The command tail: switches, the data file it reads, and its refusals.
#include "frontend/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "app/program_end.h"
#include "host/files/posix_file_system.h"
#include "support/fake_runner.h"
#include "support/headless_app.h"
#include "support/table.h"
#include "support/temp_dir.h"

namespace kaven {
namespace {

// The image of a data file whose only non-blank setting is SourceFile.
std::string DataFile(const std::string& source) {
  ProjectData p;
  p[SourceFile].assign(source);
  return std::string(reinterpret_cast<const char*>(&p), sizeof p);
}

// kaven's own directory "prog/" with its data files, inside a directory
// that holds data files of its own which kaven must never read.
struct CommandLineFixture {
  test::TempDir dir;
  host::PosixFileSystem files;
  test::FakeRunner programs;
  test::HeadlessApp h{files, programs};
  App& app = h.app;

  CommandLineFixture() {
    app.project.clear();
    app.ProgramDirectory = dir.dos() + "prog/";
    dir.write("prog/PROJ.LNK", DataFile("PROJ"));
    dir.write("prog/PROJ-1.LNK", DataFile("HYPHEN"));
    dir.write("prog/OTHER.LNK", DataFile("OTHER"));
    dir.write("prog/lower.lnk", DataFile("LOWER"));
    dir.write("prog/SHORT.LNK", std::string(100, 'x'));
    dir.write("prog/EMPTY.LNK", "");
    std::filesystem::create_directories(dir.path() / "prog/SUB.LNK");
    dir.write("OTHER.LNK", DataFile("OUTSIDE"));
    dir.write("OUT.LNK", DataFile("OUTSIDE"));
  }

  // The exit code when the command line ended the program.
  std::optional<int> run(std::string_view tail) {
    try {
      ReadCommandLine(app, tail);
      return std::nullopt;
    } catch (const ProgramEnd& end) {
      return end.exitCode;
    }
  }
  std::string source() const { return app.project[SourceFile].str().substr(0, 10); }
};

TEST(ReadCommandLineTest, SwitchesAndTheDataFileRead) {
  struct Case {
    const char* tail;
    bool quiet, batch, compileOnly, loaded;
    const char* source;  // SourceFile afterwards, as the file read has it
  };
  const std::string none(10, ' ');
  const Case cases[] = {
      {"/q", true, false, false, false, ""},
      {"PROJ", false, false, false, false, ""},
      {"/R PROJ", false, false, false, true, "PROJ"},
      {"/r proj.txt", false, false, false, true, "PROJ"},
      {"/L PROJ", false, false, false, true, "PROJ"},
      {"/Q /R PROJ", true, false, false, true, "PROJ"},
      {"/R /CO PROJ", false, false, true, true, "PROJ"},
      {"/CO /R PROJ", false, false, true, true, "PROJ"},
      {"/CO", false, false, true, false, ""},
      {"/C", false, true, false, false, ""},
      {"/R", false, false, false, false, ""},
      {"/X /R PROJ", false, false, false, true, "PROJ"},
      {"/R PROJ OTHER", false, false, false, true, "OTHER"},
      {"/R lower", false, false, false, true, "LOWER"},
      // A hyphen belongs to the name; blanks and tabs only separate words,
      // and empty words are passed over.
      {"/R PROJ-1", false, false, false, true, "HYPHEN"},
      {"/R PROJ ", false, false, false, true, "PROJ"},
      {"/R  PROJ  ", false, false, false, true, "PROJ"},
      {"/R\tPROJ", false, false, false, true, "PROJ"},
      // The file is always kaven's own: a directory in the name is dropped.
      {"/R ..\\OTHER", false, false, false, true, "OTHER"},
      {"/R C:OTHER", false, false, false, true, "OTHER"},
      {"/R C:\\ELSEWHERE\\OTHER.X", false, false, false, true, "OTHER"},
      // Sizes of no layout read nothing, and still count as read.
      {"/R SHORT", false, false, false, true, ""},
      {"/R EMPTY", false, false, false, true, ""},
      // Nothing but a directory in the name: no name at all.
      {"/R ..\\", false, false, false, false, ""},
  };
  for (const Case& c : cases) {
    CommandLineFixture f;
    EXPECT_EQ(f.run(c.tail), std::nullopt) << c.tail;
    EXPECT_EQ(f.app.options.quiet, c.quiet) << c.tail;
    EXPECT_EQ(f.app.options.batch, c.batch) << c.tail;
    EXPECT_EQ(f.app.options.compileOnly, c.compileOnly) << c.tail;
    EXPECT_EQ(f.app.DataLoaded, c.loaded) << c.tail;
    EXPECT_EQ(f.source(), (std::string(c.source) + none).substr(0, 10)) << c.tail;
    EXPECT_EQ(f.h.out.text, "") << c.tail;
    EXPECT_EQ(f.app.console.page.cells, host::TextPage().cells) << c.tail << ": nothing drawn";
  }
}

// "/J n" sets how many modules compile at once; it reads no data file.
TEST(ReadCommandLineTest, JobsSwitch) {
  const std::pair<const char*, int> cases[] = {
      {"/R PROJ", 1},         {"/J 8 /R PROJ", 8}, {"/R PROJ /j 64", 64}, {"/J1 /R PROJ", 1},
      {"/J  12 /R PROJ", 12}, {"/J 2 /J 3", 3},    {"/j\t4", 4},
  };
  for (const auto& [tail, jobs] : cases) {
    CommandLineFixture f;
    EXPECT_EQ(f.run(tail), std::nullopt) << tail;
    EXPECT_EQ(f.app.options.jobs, jobs) << tail;
    EXPECT_EQ(f.h.out.text, "") << tail;
  }
}

TEST(ReadCommandLineTest, RefusedTailsWriteWhyAndEndWith50) {
  const std::string usage = "\r\nInvalid switch.  Usage is KAVEN [/Q] [/L | /C | /CO datafile]\r\n";
  const std::string notFound = "\r\nData file not found or disk error\r\n";
  struct Case {
    const char* tail;
    std::string output;
  };
  const Case cases[] = {
      {"/X", usage},
      {"/C PROJ /X", usage},
      {"/R ../PROJ", usage},
      {"/q /co proj/", usage},
      {"/R NOPE", notFound},
      {"/C NOPE", notFound},
      {"/CO NOPE", notFound},
      {"/R SUB", notFound},
      {"/R ..\\OUT", notFound},
      // A count of jobs that is missing or not from 1 to 64, wherever it stands.
      {"/C PROJ /J", usage},
      {"/J /C PROJ", usage},
      {"/J 0 /C PROJ", usage},
      {"/J 65 /R PROJ", usage},
      {"/J X /R PROJ", usage},
      {"/J -1 /R PROJ", usage},
      {"/J 008 /R PROJ", usage},
      {"/JX /R PROJ", usage},
  };
  for (const Case& c : cases) {
    CommandLineFixture f;
    EXPECT_EQ(f.run(c.tail), 50) << c.tail;
    EXPECT_EQ(f.h.out.text, c.output) << c.tail;
    EXPECT_FALSE(f.app.DataLoaded) << c.tail;
    EXPECT_EQ(f.source(), std::string(10, ' ')) << c.tail;
  }
}

// A data file of a size kaven does not read is skipped as ever; unattended,
// one line on standard error says so, naming the file.  Interactively, and
// for a size kaven reads, nothing is said.
TEST(ReadCommandLineTest, ABatchTellsOfADataFileOfASizeItDoesNotRead) {
  struct Case {
    const char* tail;
    std::size_t size;
    bool told;
  };
  test::ForEachRow<Case>(
      {
          {"/C SIZED", 0, true},
          {"/C SIZED", 300, true},
          {"/CO SIZED", 584, true},
          {"/C SIZED", 591, true},
          {"/C SIZED", 585, false},
          {"/C SIZED", 540, false},
          {"/C SIZED", 408, false},
          {"/R SIZED", 300, false},
      },
      [](const Case& c) {
        CommandLineFixture f;
        f.dir.write("prog/sized.lnk", std::string(c.size, ' '));
        // A build fails its checks on the blank settings; /R goes on.
        const bool batch = c.tail[1] == 'C';
        EXPECT_EQ(f.run(c.tail), batch ? std::optional<int>(50) : std::nullopt);
        EXPECT_TRUE(f.app.DataLoaded);
        const std::string told = "kaven: " + f.dir.path().string() + "/prog/sized.lnk has " +
                                 std::to_string(c.size) +
                                 " bytes, none of the sizes of a data file kaven reads (585, 540 "
                                 "or 408): its settings are not read\n";
        EXPECT_EQ(f.h.out.errors, c.told ? told : "");
      });
}

}  // namespace
}  // namespace kaven
