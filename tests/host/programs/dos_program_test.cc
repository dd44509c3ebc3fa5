// DOS programs: telling them apart, naming host paths in DOS, the texts of a
// DOSBox run, the refusals, and a few real runs of the DOS test programs.
#include "host/programs/dos_program.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/programs/dos_session.h"
#include "host/programs/posix_process_runner.h"
#include "support/dos_run_marks.h"
#include "support/temp_dir.h"

namespace kaven::host {
namespace {

namespace fs = std::filesystem;
using test::ChangeDir;

// A fresh directory that DOS can name (/tmp/KT and six characters), removed
// afterwards.
class ShortDir {
 public:
  // mkdtemp fills in the six X's in place, so afterwards pattern holds the real name. "KT" and six
  // characters make eight, the longest name DOS takes before a dot. If the call fails, path_ stays
  // empty.
  ShortDir() {
    std::string pattern = "/tmp/KTXXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~ShortDir() {
    // The error_code overload reports a failed removal through ec instead of throwing, which a
    // destructor must not do.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  // A copy would remove the same directory a second time, perhaps while the other object still
  // uses it.
  ShortDir(const ShortDir&) = delete;
  ShortDir& operator=(const ShortDir&) = delete;

  const fs::path& path() const { return path_; }
  // Gives a string rather than a path, so that results can be joined with + to make search paths
  // and messages.
  std::string operator/(std::string_view name) const { return (path_ / name).string(); }
  // The DOS name of the directory, "C:\TMP\KT......".
  std::string dos() const {
    // Drive C: stands for the host's root, so the full path follows the colon as it is:
    // /tmp/KTab12cd becomes C:\TMP\KTAB12CD.
    std::string name = "C:" + path_.string();
    for (char& c : name) c = c == '/' ? '\\' : static_cast<char>(std::toupper(c));
    return name;
  }
  // Makes the parent directories first, so a name such as "bin/dosbox" needs no mkdir. The stream
  // is a temporary, closed at the end of its statement, so the file is complete when its host path
  // is returned.
  std::string write(std::string_view name, std::string_view bytes) const {
    fs::path file = path_ / name;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
    return file.string();
  }
  void mkdir(std::string_view name) const { fs::create_directories(path_ / name); }

 private:
  fs::path path_;
};

// The smallest MZ file DOS takes for a program: its header alone.
const std::string kMz = [] {
  std::string header(32, '\0');
  // One page with 32 bytes used in it, and a header of 2 paragraphs of 16 bytes: the header fills
  // the whole file and the load image after it is empty.
  header[0] = 'M', header[1] = 'Z', header[2] = 32, header[4] = 1, header[8] = 2;
  return header;
}();

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// ---------------------------------------------------------------- detection

TEST(DosProgram, IsDosProgramByHeaderOrByName) {
  ShortDir dir;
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
  // Either sign is enough: an MZ or ZM header under whatever name, or a name ending in .COM in
  // upper or lower case, even for an empty file. The .EXE ending alone proves nothing, as
  // NATIVE.EXE and SHORT.EXE show.
  for (const Case& c : cases) EXPECT_EQ(IsDosProgram(dir.write(c.name, c.bytes)), c.dos) << c.name;
  dir.mkdir("DIR.COM");
  EXPECT_FALSE(IsDosProgram(dir / "DIR.COM")) << "a directory";
  EXPECT_FALSE(IsDosProgram(dir / "MISSING.COM")) << "no file: the native runner reports it";
}

// -------------------------------------------------------------- DOS names

TEST(DosProgram, DosFileNames) {
  // The 8.3 rule: one to eight characters, then at most one dot with one to three more. Lower case
  // passes, while a trailing dot, a blank or a byte outside ASCII does not.
  for (const char* good :
       {"A", "PROG.BAS", "12345678.123", "src", "a~1.x", "$#!%&'()", "-@^_`{}~", "{X}.(_)"})
    EXPECT_TRUE(IsDosFileName(good)) << good;
  for (const char* bad :
       {"", ".", "..", ".hidden", "123456789", "A.1234", "A.B.C", "A.", "MY FILE", "A+B", "A,B",
        "A;B", "A=B", "A[B]", "A\"B", "A*", "A?", "caf\xC3\xA9", "A\tB"})
    EXPECT_FALSE(IsDosFileName(bad)) << bad;
}

TEST(DosProgram, DeviceNames) {
  // A device keeps its meaning with an extension and in either case, so "nul.txt" is still NUL.
  // The whole base name has to match: CONS and XCON are ordinary files.
  for (const char* device : {"CON", "nul.txt", "Com1", "LPT3.BAS", "CLOCK$", "aux", "PRN.X"})
    EXPECT_TRUE(IsDosDeviceName(device)) << device;
  for (const char* file : {"CONS", "COM5", "LPT", "NULL", "XCON"})
    EXPECT_FALSE(IsDosDeviceName(file)) << file;
}

TEST(DosProgram, DosNameOfHostPaths) {
  ShortDir dir;
  dir.write("tools/bc.exe", "MZ");
  EXPECT_EQ(DosNameOf("/").name, "C:\\");
  EXPECT_EQ(DosNameOf(dir / "tools/bc.exe").name, dir.dos() + "\\TOOLS\\BC.EXE");
  // Nothing creates "x", so "." and ".." have to be resolved from the text of the path, without
  // asking the file system.
  EXPECT_EQ(DosNameOf(dir / "./x/../tools/bc.exe").name, dir.dos() + "\\TOOLS\\BC.EXE");
  EXPECT_EQ(DosNameOf(dir / "NEW/FILE.OBJ").name, dir.dos() + "\\NEW\\FILE.OBJ")
      << "names that do not exist yet are named all the same";
  EXPECT_TRUE(DosNameOf(dir.path().string()).ok());
}

TEST(DosProgram, DosNameOfRefusesWhatDosCannotName) {
  ShortDir dir;
  // Src and SRC can only exist side by side where the host tells case apart. DOS sees a single
  // name, so even the path spelled exactly SRC is refused.
  dir.mkdir("Src");
  dir.mkdir("SRC");
  dir.mkdir("long directory");
  dir.mkdir("con");
  dir.mkdir("other");
  dir.mkdir("OTHERS");
  // Seven directories of eight characters with their separators take 63 characters and X.EXE takes
  // 5. With the 15 of dir.dos() and one separator that makes 84, over the limit of 79, although
  // each part alone is a good DOS name.
  std::string deep = "AAAAAAAA/BBBBBBBB/CCCCCCCC/DDDDDDDD/EEEEEEEE/FFFFFFFF/GGGGGGGG/X.EXE";
  struct Case {
    std::string path;
    std::string says;
  } cases[] = {
      {dir / "long directory/BC.EXE", "\"long directory\""},
      {dir / "Src/BC.EXE", "are one name to DOS"},
      {dir / "SRC", "are one name to DOS"},
      {dir / "con/BC.EXE", "device"},
      {dir / "BC.EXE.OLD", "\"BC.EXE.OLD\""},
      {dir / deep, "longer than the 79 characters"},
      {"relative/BC.EXE", "not a full path"},
  };
  for (const Case& c : cases) {
    DosName name = DosNameOf(c.path);
    EXPECT_FALSE(name.ok()) << c.path;
    EXPECT_NE(name.problem.find(c.says), std::string::npos) << c.path << ": " << name.problem;
  }
  EXPECT_TRUE(DosNameOf(dir / "other/BC.EXE").ok()) << "OTHERS is another name";
}

// A full DOS name of 79 characters is a path DOS takes; one more is not.
TEST(DosProgram, DosNameOfTakesSeventyNineCharactersAndNoMore) {
  ShortDir dir;
  std::string relative;
  std::size_t length = dir.dos().size();
  // Each turn adds a separator and eight characters. From 15 the length grows to 69 in six turns,
  // where the 10 characters left end the loop. Stopping at 13 or fewer leaves room for a separator
  // and at most a full 8.3 name of 12.
  while (79 - length > 13) {
    relative += "AAAAAAAA/";
    length += 9;
  }
  const std::size_t nameLength = 79 - length - 1;  // after its separator
  // Four characters go to ".EXE", so at least one must be left for the base name. Here nameLength
  // is 9, which gives BBBBB.EXE.
  ASSERT_GE(nameLength, 5u);
  const std::string name = std::string(nameLength - 4, 'B') + ".EXE";
  const DosName longest = DosNameOf(dir / (relative + name));
  EXPECT_TRUE(longest.ok()) << longest.problem;
  EXPECT_EQ(longest.name.size(), 79u) << longest.name;
  // One more B makes the base name six characters, still a good name by itself, so only the total
  // of 80 can be the reason for the refusal.
  const DosName tooLong = DosNameOf(dir / (relative + "B" + name));
  EXPECT_FALSE(tooLong.ok());
  EXPECT_NE(tooLong.problem.find("longer than the 79 characters"), std::string::npos)
      << tooLong.problem;
}

TEST(DosProgram, ArgumentTextThatDosBoxCannotPass) {
  struct Case {
    std::string arguments;
    std::string says;  // "" when the text passes
  } cases[] = {
      {"", ""},
      {"C:\\SRC\\PROG.BAS/O /E;", ""},
      {"@linktemp", ""},
      {"\"quoted > and | and <\" x", ""},
      {"100%\ttab", ""},
      {std::string(125, 'x'), ""},
      {std::string(126, 'x'), "longer than the 126 characters"},
      {"PROG.BAS>NUL", "redirection"},
      {"A|B", "redirection"},
      {"<IN", "redirection"},
      {"\"open", "quote open"},
      {"A\rB", "control character"},
      {"A\nB", "control character"},
  };
  // The text passes or fails as a whole: 125 characters pass and 126 do not. Redirection signs
  // count only outside quotes, and a quote left open is refused, as are CR and LF, while a tab
  // passes.
  for (const Case& c : cases) {
    std::string problem = TailProblem(c.arguments);
    if (c.says.empty()) EXPECT_EQ(problem, "") << c.arguments;
    else EXPECT_NE(problem.find(c.says), std::string::npos) << c.arguments << ": " << problem;
  }
}

TEST(DosProgram, PathWordsDosCannotReach) {
  ShortDir dir;
  dir.mkdir("Sub");
  dir.mkdir("SUB");
  dir.write("src/PROG.BAS", "");
  struct Case {
    std::string word;
    std::string says;  // "" when DOS reaches it as written
  } cases[] = {
      {"src\\prog.bas", ""},
      {"C:\\SRC\\PROG.BAS", ""},
      {"C:\\LONGDIRECTORY\\PROG.BAS",
       "DOS cannot name \"LONGDIRECTORY\" in C:\\LONGDIRECTORY\\PROG.BAS"},
      {"src\\programme.bas", "DOS cannot name \"programme.bas\""},
      {"SUB\\X.BAS", "are one name to DOS"},
      {"Z:\\COMMAND.COM", "drive Z:"},
  };
  for (const Case& c : cases) {
    // A relative word is taken from the directory given as the second argument. That a file is
    // missing is no problem here; only names DOS could not reach are. SUB\X.BAS fails because Sub
    // and SUB both exist in that directory.
    std::string problem = DosPathProblem(c.word, dir.path().string());
    if (c.says.empty()) EXPECT_EQ(problem, "") << c.word;
    else EXPECT_NE(problem.find(c.says), std::string::npos) << c.word << ": " << problem;
  }
}

TEST(DosProgram, MzHeaderMustFitItsFile) {
  std::string good(40, '\0');
  // One page with 40 bytes used, of which the header takes 2 paragraphs, or 32 bytes, so the image
  // is 8 bytes long. A file of 40 bytes just holds it, one of 39 cuts it short, and bytes beyond
  // 40 do no harm.
  good[0] = 'M', good[1] = 'Z', good[2] = 40, good[4] = 1, good[8] = 2, good[24] = 0x1C;
  EXPECT_EQ(MzHeaderProblem(good, 40), "");
  EXPECT_EQ(MzHeaderProblem(good, 4000), "") << "overlays after the image";
  EXPECT_EQ(MzHeaderProblem("\xB4\x4C\xCD\x21", 4), "") << "a .COM file has no header";
  const std::string junk = "MZ\x90\x00junkjunkjunkjunkjunkjunkjunk";
  // The file's size goes in apart from its bytes, so the same good header can be tried against a
  // size that is one byte too small.
  for (const auto& [bytes, size] :
       {std::pair<std::string, std::uintmax_t>{good, 39}, {junk, junk.size()}, {"MZshort", 7}})
    EXPECT_NE(MzHeaderProblem(bytes, size), "") << bytes;
}

// ------------------------------------------------------- the run's files

SessionPlan SamplePlan() {
  // The three commands differ on purpose: one with plain arguments, one with a percent sign in its
  // path and no arguments, and one whose last field is true, which makes the batch file wait for a
  // go-ahead before running it.
  return {"C:\\WORK\\PROJ",
          "C:\\TMP\\KV1",
          0,
          {{0, "C:\\TOOLS\\BC.EXE", "C:\\SRC\\PROG.BAS/O;", false},
           {1, "C:\\EDIT%1.COM", "", false},
           {2, "C:\\TOOLS\\LINK.EXE", "@linktemp", true}}};
}

// Splits at each end mark. Text after the last mark still counts as a line, but a mark at the very
// end adds no empty one, so lines.back() is the last real line.
std::vector<std::string> Lines(const std::string& text, std::string_view end) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t at; (at = text.find(end, start)) != std::string::npos; start = at + end.size())
    lines.push_back(text.substr(start, at - start));
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

TEST(DosSession, BatchFileRunsEachCommandUntilOneFails) {
  std::vector<std::string> lines = Lines(SessionBatchFile(SamplePlan()), "\r\n");
  // Each command is preceded by RESCAN, which makes DOSBox read the directories anew, and by a
  // look for STOP. E0.TXT is written only after success, since an exit code of 1 or more jumps to
  // FAILED. Command 2 loops at GO2 until G2.TXT or STOP appears. The percent sign is doubled
  // because a batch file would otherwise take %1 as its own parameter.
  const std::vector<std::string> expected = {
      "@ECHO OFF",
      "C:",
      "CD \\WORK\\PROJ",
      "RESCAN",
      "IF EXIST C:\\TMP\\KV1\\STOP GOTO END",
      "C:\\TOOLS\\BC.EXE C:\\SRC\\PROG.BAS/O;<NUL>C:\\TMP\\KV1\\O0.TXT",
      "IF ERRORLEVEL 1 GOTO FAILED",
      "ECHO 0>C:\\TMP\\KV1\\E0.TXT",
      "RESCAN",
      "IF EXIST C:\\TMP\\KV1\\STOP GOTO END",
      "C:\\EDIT%%1.COM<NUL>C:\\TMP\\KV1\\O1.TXT",
      "IF ERRORLEVEL 1 GOTO FAILED",
      "ECHO 0>C:\\TMP\\KV1\\E1.TXT",
      ":GO2",
      "RESCAN",
      "IF EXIST C:\\TMP\\KV1\\STOP GOTO END",
      "IF NOT EXIST C:\\TMP\\KV1\\G2.TXT GOTO GO2",
      "C:\\TOOLS\\LINK.EXE @linktemp<NUL>C:\\TMP\\KV1\\O2.TXT",
      "IF ERRORLEVEL 1 GOTO FAILED",
      "ECHO 0>C:\\TMP\\KV1\\E2.TXT",
      "GOTO END",
      ":FAILED",
  };
  // ASSERT ends the test here, because the loop below would read past the end of a shorter list.
  ASSERT_GE(lines.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << i;
  // The lines between :FAILED and these two are the ladder, which has its own test. Writing STOP
  // after it marks the run as stopped once a command has failed.
  EXPECT_EQ(lines[lines.size() - 2], "ECHO 0>C:\\TMP\\KV1\\STOP");
  EXPECT_EQ(lines.back(), ":END");
}

// Plays the ladder after ":FAILED" the way DOS reads IF ERRORLEVEL (true
// when the exit code is at least the number), and collects what the lines
// that hold write to the code file.
std::string PlayLadder(const std::vector<std::string>& lines, int code) {
  std::string written;
  size_t i = std::find(lines.begin(), lines.end(), ":FAILED") - lines.begin() + 1;
  // Starts on the line after ":FAILED" and leaves out the last two, which write STOP and hold the
  // END label and are no part of the ladder.
  for (; i + 2 < lines.size(); ++i) {
    std::istringstream words(lines[i]);
    std::string word;
    bool holds = true;
    // A line may chain several conditions, and it holds only if all of them do. The loop ends when
    // it has read the first word that is not IF, which then has to be ECHO.
    while (words >> word && word == "IF") {
      bool negated = false;
      words >> word;
      if (word == "NOT") {
        negated = true;
        words >> word;
      }
      EXPECT_EQ(word, "ERRORLEVEL") << lines[i];
      int level = 0;
      words >> level;
      // The comparison with negated turns the result round for NOT. With code 5, "ERRORLEVEL 5"
      // holds and "NOT ERRORLEVEL 6" holds too, so a line with both writes for 5 alone.
      holds = holds && ((code >= level) != negated);
    }
    EXPECT_EQ(word, "ECHO") << lines[i];
    std::string rest;
    std::getline(words, rest);
    size_t to = rest.find(">>C:\\TMP\\KV1\\C0.TXT");
    EXPECT_NE(to, std::string::npos) << lines[i];
    // rest still begins with the blank after ECHO. For " 12>>C:\..." to is 3, and substr(1, 2)
    // gives "12", to which ECHO's own line end is added.
    if (holds) written += rest.substr(1, to - 1) + "\r\n";
  }
  return written;
}

TEST(DosSession, LadderWritesEveryFailingExitCodeExactlyOnce) {
  std::vector<std::string> lines = Lines(SessionBatchFile(SamplePlan()), "\r\n");
  // Zero is left out because the jump to :FAILED needs an exit code of at least 1. If two lines
  // held for one code, the file would have two numbers and ReadExitCode would give -1, so this
  // also proves that just one line writes.
  for (int code = 1; code <= 255; ++code) {
    std::string written = PlayLadder(lines, code);
    EXPECT_EQ(ReadExitCode(written), code) << "code " << code << " wrote " << written;
  }
}

TEST(DosProgram, ExitCodeFile) {
  struct Case {
    const char* text;
    int code;
  } cases[] = {{"0\r\n", 0},    {"255\r\n", 255},   {"7", 7},      {"", -1},
               {"256\r\n", -1}, {"1\r\n2\r\n", -1}, {"x\r\n", -1}, {"1234", -1}};
  // One number from 0 to 255 counts, with or without its line end. An empty file, a second line,
  // letters or a larger number give -1, which cannot be confused with an exit code.
  for (const Case& c : cases) EXPECT_EQ(ReadExitCode(c.text), c.code) << c.text;
}

TEST(DosProgram, ConfigurationRunsUnseenAndEnds) {
  std::string config = DosboxConfiguration("C:\\TMP\\KV1\\RUN0.BAT");
  for (const char* setting : {"nosound=true", "pcspeaker=false", "sbtype=none", "fullscreen=false",
                              "mpu401=none", "cycles=max"})
    EXPECT_NE(config.find(std::string("\n") + setting + "\n"), std::string::npos) << setting;
  std::vector<std::string> lines = Lines(config, "\n");
  auto autoexec = std::find(lines.begin(), lines.end(), "[autoexec]");
  ASSERT_NE(autoexec, lines.end());
  std::vector<std::string> commands(autoexec + 1, lines.end());
  // One "@echo off", 25 mounts and three closing commands. It must be an ASSERT because the checks
  // below index up to 28.
  ASSERT_EQ(commands.size(), 1u + 25u + 3u);
  EXPECT_EQ(commands[0], "@echo off");
  EXPECT_EQ(commands[1], "mount c / -t dir");
  std::string drives;
  for (size_t i = 1; i <= 25; ++i) {
    ASSERT_EQ(commands[i].substr(0, 6), "mount ");
    EXPECT_EQ(commands[i].substr(7), " / -t dir");
    // In "mount c / -t dir" the letter is at index 6 and the rest begins at 7. Collecting and
    // sorting the letters leaves the order of the mounts after C: free, yet shows a drive that is
    // missing or mounted twice.
    drives += commands[i][6];
  }
  std::sort(drives.begin(), drives.end());
  EXPECT_EQ(drives, "abcdefghijklmnopqrstuvwxy") << "every drive but DOSBox's own Z:";
  EXPECT_EQ(commands[26], "c:");
  EXPECT_EQ(commands[27], "call C:\\TMP\\KV1\\RUN0.BAT") << "without call the exit never comes";
  EXPECT_EQ(commands[28], "exit");
}

TEST(DosProgram, OutputAsTheTerminalShowsIt) {
  // Only the pair CR LF becomes one line feed. A CR by itself stays, since programs use it to
  // write over a line.
  EXPECT_EQ(HostText("one\r\ntwo\nthree\rfour\r\n", true), "one\ntwo\nthree\rfour\n");
  EXPECT_EQ(HostText("\a\b\t", true), "\a\b\t");
  EXPECT_EQ(HostText("\x80\xC9\xCD", true), "\xC3\x87\xE2\x95\x94\xE2\x95\x90");  // Ç╔═
  // Without UTF-8, characters outside ASCII become the nearest plain ones: C for the cedilla
  // letter, + for the corner and = for the double line.
  EXPECT_EQ(HostText("\x80\xC9\xCD", false), "C+=");
  // The length is given because the text ends in a zero byte, at which a plain literal would stop.
  // That byte comes out as a blank.
  EXPECT_EQ(HostText(std::string("\x1B[2J\0", 5), true), "\xE2\x86\x90[2J ")
      << "an escape shows as its character and never reaches the terminal";
}

TEST(DosProgram, ShellRefusal) {
  const std::string program = "C:\\TOOLS\\BC.EXE";
  // Only the shell's own line about this very program counts. The same words about another
  // program, or inside a message the program itself prints, are ordinary output.
  EXPECT_TRUE(ShellRefused("Illegal command: C:\\TOOLS\\BC.EXE.\r\n", program));
  EXPECT_FALSE(ShellRefused("Illegal command: C:\\TOOLS\\LINK.EXE.\r\n", program));
  EXPECT_FALSE(ShellRefused("BC: Illegal command: C:\\TOOLS\\BC.EXE\r\n", program));
}

TEST(DosProgram, FindDosboxOnTheSearchPath) {
  ShortDir dir;
  std::string found = dir.write("bin/dosbox", "#!/bin/sh\n");
  dir.write("plain/dosbox", "not executable");
  ::chmod(found.c_str(), 0755);
  // The search must pass over a directory that does not exist and then a dosbox that may not be
  // executed before it comes to the right one. The / binds tighter than +, so each name is
  // complete before the colons are put in.
  std::string search = dir / "none" + ":" + dir / "plain" + ":" + dir / "bin";
  EXPECT_EQ(FindDosbox(search), found);
  EXPECT_EQ(FindDosbox(dir / "plain"), "");
  EXPECT_EQ(FindDosbox(""), "");
}

// --------------------------------------------------------------- refusals

// Runs with the output caught in a file of dir.
struct Caught {
  int status;
  std::string output;
};

// options is a copy, so the changes made here do not reach the caller. The caught file lies in dir
// itself, so tests that count the directory's entries must count it too.
Caught RunCaught(const ShortDir& dir, const std::string& program, std::string_view arguments,
                 DosRunOptions options = {}) {
  std::string file = dir / "caught.txt";
  FILE* out = std::fopen(file.c_str(), "wb");
  options.output = ::fileno(out);
  options.utf8 = true;
  // Putting the private directory of a run inside the test's own directory lets a test see whether
  // it was left behind, and removes it with the rest if it was.
  if (options.tempRoot.empty()) options.tempRoot = dir.path().string();
  int status = RunDosProgram(program, arguments, options);
  // The file is closed before it is read back, so that nothing is still held in the stream's
  // buffer.
  std::fclose(out);
  return {status, ReadAll(file)};
}

// PATH for the length of a scope.
class SearchPath {
 public:
  // The old value is copied into a string before setenv, because the pointer getenv returns need
  // not outlive a change to the variable. PATH belongs to the whole process, so the scope should
  // cover just the run that needs it.
  explicit SearchPath(const std::string& path) : saved_(::getenv("PATH") ? ::getenv("PATH") : "") {
    ::setenv("PATH", path.c_str(), 1);
  }
  ~SearchPath() { ::setenv("PATH", saved_.c_str(), 1); }
  SearchPath(const SearchPath&) = delete;
  SearchPath& operator=(const SearchPath&) = delete;

 private:
  std::string saved_;
};

TEST(DosProgram, RefusesWithAMessageBeforeRunningAnything) {
  ShortDir dir;
  std::string good = dir.write("BC.EXE", kMz);
  dir.mkdir("long directory");
  DosRunOptions noEmulator;
  noEmulator.dosbox = "/bin/false";  // would run, and give no exit code, if it got that far
  struct Case {
    std::string program;
    std::string arguments;
    std::string cwd;
    std::string says;
  } cases[] = {
      {dir.write("long name/compiler1.exe", kMz), "X.BAS;", dir.path(),
       "DOS cannot name \"compiler1.exe\""},
      {dir.write("TOOL.BIN", kMz), "", dir.path(), "names ending in .COM or .EXE"},
      {dir.write("JUNK.EXE", "MZ\x90\x00junkjunkjunkjunkjunkjunkjunkjunk"), "", dir.path(),
       "no DOS program"},
      {good, dir.dos() + "\\toolongname.bas", dir.path(), "DOS cannot name \"toolongname.bas\""},
      {good, "X.BAS;>NUL", dir.path(), "redirection"},
  };
  for (const Case& c : cases) {
    ChangeDir here(c.cwd);
    Caught run = RunCaught(dir, c.program, c.arguments, noEmulator);
    EXPECT_EQ(run.status, -1) << c.says;
    // rfind with position 0 can match only at the start, so this checks that the message begins
    // with the program's host path as the caller gave it.
    EXPECT_EQ(run.output.rfind("Cannot run " + c.program + ": ", 0), 0u) << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
  }
}

TEST(DosProgram, RefusesWithoutDosboxAndSaysHowToInstallIt) {
  ShortDir dir;
  std::string program = dir.write("BC.EXE", kMz);
  dir.mkdir("empty");
  // With a PATH of one empty directory the search finds no dosbox, even on a machine that has it
  // installed.
  SearchPath without(dir / "empty");
  Caught run = RunCaught(dir, program, "PROG.BAS;");
  EXPECT_EQ(run.status, -1);
  EXPECT_NE(run.output.find("apt-get install dosbox"), std::string::npos) << run.output;
}

TEST(DosProgram, DosboxThatGivesNoExitCodeIsAFailure) {
  ShortDir dir;
  ChangeDir here(dir.path());
  DosRunOptions options;
  // It ends with success at once and writes no files. The failure therefore has to come from the
  // missing exit code, not from the emulator's own status.
  options.dosbox = "/bin/true";
  Caught run = RunCaught(dir, dir.write("BC.EXE", kMz), "PROG.BAS;", options);
  EXPECT_EQ(run.status, -1);
  EXPECT_NE(run.output.find("ended without its exit code"), std::string::npos) << run.output;
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2)
      << "only BC.EXE and the caught output: the private directory is gone";
}

// ------------------------------------------------------------- real runs

#ifdef KAVEN_DOS_PROGRAMS_DIR

// The DOS test programs, copied into a directory DOS can name.
struct DosTools {
  ShortDir dir;
  DosTools() {
    dir.mkdir("TOOLS");
    for (const char* name : {"BC.EXE", "LINK.EXE", "TAILEXIT.COM"})
      fs::copy_file(fs::path(KAVEN_DOS_PROGRAMS_DIR) / name, dir.path() / "TOOLS" / name);
  }
  // Gives the host path, since RunDosProgram and the process runner take the program by its host
  // name and not by its DOS name.
  std::string tool(std::string_view name) const { return dir / ("TOOLS/" + std::string(name)); }
};

TEST(DosProgramRun, ExitCodeAndOutputComeBackExactly) {
  DosTools tools;
  ChangeDir here(tools.dir.path());
  // The two ends of the range: 255 goes through the ladder after :FAILED, and 0 through the branch
  // for success.
  for (int code : {255, 0}) {
    std::string arguments = std::to_string(code) + " and  more";
    Caught run = RunCaught(tools.dir, tools.tool("TAILEXIT.COM"), arguments);
    EXPECT_EQ(run.status, code);
    // The two blanks inside the argument text must survive. The accented letters are the bytes
    // 0x80 to 0x87 of code page 437 turned into UTF-8.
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
  // The source is in SRC and the current directory is WORK, so finding GOOD.OBJ in WORK shows that
  // the DOS program really started in the host's current directory.
  ChangeDir here(tools.dir.path() / "WORK");
  Caught good = RunCaught(tools.dir, tools.tool("BC.EXE"), tools.dir.dos() + "\\SRC\\GOOD.BAS;");
  EXPECT_EQ(good.status, 0);
  EXPECT_EQ(good.output, "compiled fine\n");
  EXPECT_TRUE(fs::exists(tools.dir.path() / "WORK/GOOD.OBJ"));

  PosixProcessRunner runner;  // the way kaven starts it
  // The argument is relative and in upper case while the host file is bad.bas, so this run depends
  // on DOS finding the file whatever its case. The program's own exit code, 3, has to come through
  // the runner.
  EXPECT_EQ(runner.run(tools.tool("BC.EXE"), "..\\SRC\\BAD.BAS/O;"), 3);
  EXPECT_FALSE(fs::exists(tools.dir.path() / "WORK/BAD.OBJ"));
}

TEST(DosProgramRun, InterruptStopsAHangingProgram) {
  DosTools tools;
  tools.dir.write("HANG.BAS", "SAY waiting\r\nHANG\r\n");
  ChangeDir here(tools.dir.path());
  // RunCaught blocks this thread, so another one has to send the signal. It is aimed at this
  // thread by its id, because a signal sent to the process could be delivered to the interrupter
  // instead.
  pthread_t runner = ::pthread_self();
  std::thread interrupter([runner, &tools] {
    // The output file appears when DOSBox starts the program, which then
    // writes its line and hangs at once.
    for (int tries = 0; tries < 400 && !test::DosRunStarted(tools.dir.path()); ++tries)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // A short pause after the start gives the program time to write its line, which the test
    // expects to see. The wait above lasts at most 400 times 50 ms, or 20 seconds, so even then
    // the 30 seconds allowed below leave some room.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ::pthread_kill(runner, SIGINT);
  });
  auto start = std::chrono::steady_clock::now();
  Caught run = RunCaught(tools.dir, tools.tool("BC.EXE"), "HANG.BAS;");
  auto took = std::chrono::steady_clock::now() - start;
  // The thread uses tools by reference and must have ended before tools goes. A thread still
  // joinable when it is destroyed would also end the whole process.
  interrupter.join();
  // 256 lies just above the exit codes a DOS program can give, so an interrupt cannot be taken for
  // a result of the program.
  EXPECT_EQ(run.status, 256);
  EXPECT_EQ(run.output, "waiting\n") << "what it wrote before the interrupt is shown";
  EXPECT_LT(took, std::chrono::seconds(30));
  // The private directories have names beginning with KV and are made in this directory by
  // RunCaught. An interrupted run has to remove its own just as a finished one does.
  for (const auto& entry : fs::directory_iterator(tools.dir.path()))
    EXPECT_NE(entry.path().filename().string().substr(0, 2), "KV") << "private directory left";
}

#endif  // KAVEN_DOS_PROGRAMS_DIR

}  // namespace
}  // namespace kaven::host
