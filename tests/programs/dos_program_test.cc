// DOS programs: telling them apart, finding DOSBox, the refusals, and a few
// real runs of the DOS test programs.
#include "programs/dos_program.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "host/files/posix_file_system.h"
#include "host/files/posix_host_files.h"
#include "host/processes/posix_processes.h"
#include "programs/dosbox_setup.h"
#include "programs/host_runner.h"
#include "support/dos_run_marks.h"
#include "support/real_programs.h"
#include "support/scripted_processes.h"
#include "support/search_path.h"
#include "support/short_dir.h"
#include "support/temp_dir.h"

namespace kaven::programs {
namespace {

namespace fs = std::filesystem;
using test::ChangeDir;
using test::kSmallestMz;
using test::ShortDir;

// The detection and search tests read the disk through this object, and RunCaught hands the same
// one to each runner it makes.
host::PosixHostFiles files;

// ---------------------------------------------------------------- detection

TEST(DosProgram, IsDosProgramByHeaderOrByName) {
  ShortDir dir;
  // The ELF bytes are written as two literals because the escape \x7F would otherwise take the E
  // after it as another hex digit.
  struct Case {
    const char* name;
    std::string bytes;
    bool dos;
  } cases[] = {
      {"BC.EXE", "MZ\x90\x00rest", true},
      {"OLD.EXE", "ZMold header", true},
      {"NOEXT", "MZ", true},
      {"TOOL.COM", "\xB4\x4C\xCD\x21", true},
      {"lower.com", "anything", true},
      {"Mixed.Com", "", true},
      {"NATIVE.EXE",
       "\x7F"
       "ELF\x02\x01",
       false},
      {"SCRIPT.BAT", "@echo off\r\n", false},
      {"SHORT.EXE", "M", false},
      {"mz.txt", "mz lower case is no header", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsDosProgram(files, dir.write(c.name, c.bytes)), c.dos) << c.name;
  // The name alone would make this a DOS program, as it does for the empty Mixed.Com, so the
  // answer has to depend on its being a regular file too.
  dir.mkdir("DIR.COM");
  EXPECT_FALSE(IsDosProgram(files, dir / "DIR.COM")) << "a directory";
  EXPECT_FALSE(IsDosProgram(files, dir / "MISSING.COM")) << "no file: the native runner reports it";
}

TEST(DosProgram, MzHeaderMustFitItsFile) {
  std::string good(40, '\0');
  // A header that just fits: one page (offset 4) with 40 bytes used in it (offset 2) gives an
  // image of 40 bytes, of which two paragraphs of 16 (offset 8) are header. Offset 24 places the
  // relocation table at 0x1C, right after the fixed fields. A file of 39 bytes is therefore one
  // too short, while a longer one passes.
  good[0] = 'M', good[1] = 'Z', good[2] = 40, good[4] = 1, good[8] = 2, good[24] = 0x1C;
  EXPECT_EQ(MzHeaderProblem(good, 40), "");
  EXPECT_EQ(MzHeaderProblem(good, 4000), "") << "overlays after the image";
  EXPECT_EQ(MzHeaderProblem("\xB4\x4C\xCD\x21", 4), "") << "a .COM file has no header";
  const std::string junk = "MZ\x90\x00junkjunkjunkjunkjunkjunkjunk";
  for (const auto& [bytes, size] :
       {std::pair<std::string, std::uintmax_t>{good, 39}, {junk, junk.size()}, {"MZshort", 7}})
    EXPECT_NE(MzHeaderProblem(bytes, size), "") << bytes;
}

TEST(DosProgram, FindDosboxOnTheSearchPath) {
  ShortDir dir;
  std::string found = dir.write("bin/dosbox", "#!/bin/sh\n");
  dir.write("plain/dosbox", "not executable");
  ::chmod(found.c_str(), 0755);
  // The entry that works comes last, so the search has to pass over a missing directory and a
  // dosbox without execute permission instead of stopping at either.
  std::string search = dir / "none" + ":" + dir / "plain" + ":" + dir / "bin";
  EXPECT_EQ(FindDosbox(files, search), found);
  EXPECT_EQ(FindDosbox(files, dir / "plain"), "");
  EXPECT_EQ(FindDosbox(files, ""), "");
}

// TMPDIR is where the private directory goes whenever DOSBox can mount a
// directory below it: DOS never names it, so neither its depth nor its
// characters matter, but for what a DOSBox configuration cannot hold.
TEST(DosProgram, TheTemporaryRootIsTmpdirWhereDosboxCanMountIt) {
  ShortDir dir;
  const std::string percent = dir / "a %1% dir";
  const std::string deep = dir / (std::string(40, 'd') + "/" + std::string(30, 'e'));
  const std::string quote = dir / "a \"quoted\" dir";
  for (const std::string& made : {percent, deep, quote}) fs::create_directories(made);
  // The two names and their separator make 71 characters before dir's own path is added, so this
  // holds wherever dir lies.
  ASSERT_GE(deep.size(), 68u);
  struct Case {
    std::optional<std::string> tmpdir;
    std::string root;
  } cases[] = {
      {std::nullopt, "/tmp"}, {percent, percent},        {deep, deep},
      {quote, "/tmp"},        {"relative/dir", "/tmp"}, {dir / "missing", "/tmp"},
  };
  for (const Case& c : cases) {
    test::ScriptedProcesses processes;
    // An empty optional leaves the variable out altogether, which is the unset case and not the
    // same as an empty value.
    if (c.tmpdir) processes.environment["TMPDIR"] = *c.tmpdir;
    host::PosixFileSystem dos;
    EXPECT_EQ(TempRoot({processes, files, dos}, {}), c.root) << c.tmpdir.value_or("unset");
  }
}

// --------------------------------------------------------------- refusals

// Runs with the output caught in a file of dir.
struct Caught {
  // The program's own exit code when it ran to its end, -1 when it was refused or DOSBox never got
  // to it, and 256 after an interrupt.
  int status;
  std::string output;
};

// The real processes, but for the output kaven writes on its standard
// output, which is caught, as in a UTF-8 locale.
struct CatchingProcesses : host::PosixProcesses {
  std::string caught;
  // A fixed answer keeps the expected accented letters independent of the locale the tests run in.
  bool localeIsUtf8() override { return true; }
  void writeStandardOutput(std::string_view bytes) override { caught += bytes; }
};

Caught RunCaught(const ShortDir& dir, const std::string& program, std::string_view arguments,
                 DosRunOptions options = {}) {
  // Private directories go below dir unless a test says otherwise, so the tests can look there
  // afterwards for anything left behind.
  if (options.tempRoot.empty()) options.tempRoot = dir.path().string();
  host::PosixFileSystem dos;
  CatchingProcesses processes;
  HostProgramRunner runner({processes, files, dos}, options);
  const int status = runner.run({program, WordsOfText(arguments)});
  return {status, processes.caught};
}

using test::SearchPath;

TEST(DosProgram, RefusesWithAMessageBeforeRunningAnything) {
  ShortDir dir;
  // A valid program, so the cases that use it can be refused only for their arguments. The others
  // each spoil the program: compiler1 has nine letters, and TOOL.BIN has a good header but the
  // wrong ending.
  std::string good = dir.write("BC.EXE", kSmallestMz);
  dir.mkdir("long directory");
  DosRunOptions noEmulator;
  noEmulator.dosbox = "/bin/false";  // would run, and give no exit code, if it got that far
  struct Case {
    std::string program;
    std::string arguments;
    std::string cwd;
    std::string says;
  } cases[] = {
      {dir.write("long name/compiler1.exe", kSmallestMz), "X.BAS;", dir.path(),
       "DOS cannot name \"compiler1.exe\""},
      {dir.write("TOOL.BIN", kSmallestMz), "", dir.path(), "names ending in .COM or .EXE"},
      {dir.write("JUNK.EXE", "MZ\x90\x00junkjunkjunkjunkjunkjunkjunkjunk"), "", dir.path(),
       "no DOS program"},
      {good, dir.dos() + "\\toolongname.bas", dir.path(), "DOS cannot name \"toolongname.bas\""},
      {good, "X.BAS;>NUL", dir.path(), "redirection"},
  };
  for (const Case& c : cases) {
    ChangeDir here(c.cwd);
    Caught run = RunCaught(dir, c.program, c.arguments, noEmulator);
    EXPECT_EQ(run.status, -1) << c.says;
    // Searching backwards from position 0 can match only at the very start, so the message has to
    // open with the program's path as it was given.
    EXPECT_EQ(run.output.rfind("Cannot run " + c.program + ": ", 0), 0u) << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
  }
}

TEST(DosProgram, RefusesWithoutDosboxAndSaysHowToInstallIt) {
  ShortDir dir;
  std::string program = dir.write("BC.EXE", kSmallestMz);
  dir.mkdir("empty");
  // Leaving options.dosbox unset makes the runner search for DOSBox, and an empty directory as the
  // search path gives the same refusal on machines that have it installed.
  SearchPath without(dir / "empty");
  Caught run = RunCaught(dir, program, "PROG.BAS;");
  EXPECT_EQ(run.status, -1);
  EXPECT_NE(run.output.find("apt-get install dosbox"), std::string::npos) << run.output;
}

TEST(DosProgram, DosboxThatEndsBeforeItRunsTheProgramIsAFailure) {
  ShortDir dir;
  ChangeDir here(dir.path());
  DosRunOptions options;
  options.dosbox = "/bin/true";
  Caught run = RunCaught(dir, dir.write("BC.EXE", kSmallestMz), "PROG.BAS;", options);
  EXPECT_EQ(run.status, -1);
  EXPECT_NE(run.output.find("DOSBox (/bin/true) ended before it could run it"), std::string::npos)
      << run.output;
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
      << "only BC.EXE: the private directory is gone";
}

// ------------------------------------------------------------- real runs

#ifdef KAVEN_DOS_PROGRAMS_DIR

// The DOS test programs, copied into a directory DOS can name.
struct DosTools {
  ShortDir dir;
  // Copying puts the programs below a short path, since the directory they are built in may have
  // no DOS name.
  DosTools() {
    dir.mkdir("TOOLS");
    for (const char* name : {"BC.EXE", "LINK.EXE", "TAILEXIT.COM"})
      fs::copy_file(fs::path(KAVEN_DOS_PROGRAMS_DIR) / name, dir.path() / "TOOLS" / name);
  }
  std::string tool(std::string_view name) const { return dir / ("TOOLS/" + std::string(name)); }
};

TEST(DosProgramRun, ExitCodeAndOutputComeBackExactly) {
  DosTools tools;
  ChangeDir here(tools.dir.path());
  // The two ends of the range of a DOS exit code, which is one byte.
  for (int code : {255, 0}) {
    // The two blanks before "more" show that splitting the text into words and joining it again
    // keeps the spacing. The accented letters expected below are characters 0x80 to 0x87 of code
    // page 437, turned into UTF-8.
    std::string arguments = std::to_string(code) + " and  more";
    Caught run = RunCaught(tools.dir, tools.tool("TAILEXIT.COM"), arguments);
    EXPECT_EQ(run.status, code);
    EXPECT_EQ(run.output,
              "[ " + arguments + "]\n\u00C7\u00FC\u00E9\u00E2\u00E4\u00E0\u00E5\u00E7\n")
        << "DOSBox's command line puts one blank before the argument text";
  }
}

TEST(DosProgramRun, CompilerWritesItsObjectInTheCurrentDirectory) {
  DosTools tools;
  tools.dir.write("SRC/GOOD.BAS", "PRINT 1\r\nSAY compiled fine\r\n");
  tools.dir.write("SRC/bad.bas", "SAY bad.bas(2) : error: Syntax error\nEXIT 3\n");
  tools.dir.mkdir("WORK");
  // Working in WORK while the source lies in SRC shows that the object goes to the current
  // directory and not beside its source.
  ChangeDir here(tools.dir.path() / "WORK");
  Caught good = RunCaught(tools.dir, tools.tool("BC.EXE"), tools.dir.dos() + "\\SRC\\GOOD.BAS;");
  EXPECT_EQ(good.status, 0);
  EXPECT_EQ(good.output, "compiled fine\n");
  EXPECT_TRUE(fs::exists(tools.dir.path() / "WORK/GOOD.OBJ"));

  test::RealPrograms real;  // the way kaven starts it
  // The file on disk is bad.bas in lower case, so this also shows that a name in capitals reaches
  // it. Its exit code 3 comes back unchanged.
  EXPECT_EQ(real.programs.run({tools.tool("BC.EXE"), WordsOfText("..\\SRC\\BAD.BAS/O;")}), 3);
  EXPECT_FALSE(fs::exists(tools.dir.path() / "WORK/BAD.OBJ"));
}

TEST(DosProgramRun, InterruptStopsAHangingProgram) {
  DosTools tools;
  tools.dir.write("HANG.BAS", "SAY waiting\r\nHANG\r\n");
  ChangeDir here(tools.dir.path());
  // Taken before the thread starts, so that the signal goes to the thread waiting in RunCaught.
  // Inside the lambda the same call would name the interrupter itself.
  pthread_t runner = ::pthread_self();
  std::thread interrupter([runner, &tools] {
    // The output file appears when DOSBox starts the program, which then
    // writes its line and hangs at once.
    for (int tries = 0; tries < 400 && !test::DosRunStarted(tools.dir.path()); ++tries)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Time for the program to write its line before the signal comes. The loop above gives up
    // after 400 waits of 50 ms, about 20 seconds, and the signal is then sent all the same, so the
    // test cannot wait forever for a start.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ::pthread_kill(runner, SIGINT);
  });
  auto start = std::chrono::steady_clock::now();
  Caught run = RunCaught(tools.dir, tools.tool("BC.EXE"), "HANG.BAS;");
  auto took = std::chrono::steady_clock::now() - start;
  // The thread uses tools and has to be joined before its object is destroyed, or the whole test
  // process would be terminated.
  interrupter.join();
  // One above the largest DOS exit code, 255, so an interrupt cannot be mistaken for a result of
  // the program.
  EXPECT_EQ(run.status, 256);
  EXPECT_EQ(run.output, "waiting\n") << "what it wrote before the interrupt is shown";
  EXPECT_LT(took, std::chrono::seconds(30));
  // Other files stay in this directory, so leftovers are told by their prefix instead of by a
  // count of entries.
  for (const auto& entry : fs::directory_iterator(tools.dir.path()))
    EXPECT_NE(entry.path().filename().string().rfind("kaven-dos-", 0), 0u) << "private directory left";
}

#endif  // KAVEN_DOS_PROGRAMS_DIR

}  // namespace
}  // namespace kaven::programs
