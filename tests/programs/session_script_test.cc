// The texts of a DOSBox session: its script, the script of a turn and the
// ladder that keeps the exit code, its configuration, the exit code file,
// its shell's refusal and a DOS program's output as the terminal shows it.
#include "programs/session_script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "programs/dosbox_texts.h"

namespace kaven::programs {
namespace {

// Splits text at each end and drops the ends. What follows the last end is a line only if it is
// not empty: "a\r\nb\r\n" gives two lines, not three, while a blank line in the middle stays as an
// empty string.
std::vector<std::string> Lines(const std::string& text, std::string_view end) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t at; (at = text.find(end, start)) != std::string::npos; start = at + end.size())
    lines.push_back(text.substr(start, at - start));
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// The session says it is ready, then takes its turns as its gate opens, the
// two turn scripts by turns, until a turn ends it or a command fails.
TEST(SessionScript, TakesTurnsAtItsGateUntilToldToEndOrAFailure) {
  std::vector<std::string> lines = Lines(SessionScript(3), "\r\n");
  const std::vector<std::string> expected = {
      "@ECHO OFF",
      "ECHO 0>Y:\\R3.TXT",
      ":NEXT",
      "TYPE Y:\\GATE3",
      "CALL Y:\\A3.BAT",
      "IF ERRORLEVEL 1 GOTO FAILED",
      "TYPE Y:\\GATE3",
      "CALL Y:\\B3.BAT",
      "IF ERRORLEVEL 1 GOTO FAILED",
      "GOTO NEXT",
      ":FAILED",
  };
  // Only the head of the script is compared here; the ladder that follows :FAILED is played by
  // LadderWritesEveryFailingExitCodeExactlyOnce. The assertion also keeps the loop from indexing
  // past the end.
  ASSERT_GE(lines.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << i;
  EXPECT_EQ(EndScript(), "EXIT\r\n");
  // Even turns use the A file and odd ones the B file, in step with the order of the two CALLs in
  // the loop above.
  EXPECT_EQ(SessionTurnFile(3, 0), "A3.BAT");
  EXPECT_EQ(SessionTurnFile(3, 5), "B3.BAT");
}

// The drive gets its own line because CD does not change the current drive. IF ERRORLEVEL 1 holds
// for every code from 1 up, so only a command that ended with 0 reaches the ECHO that writes the E
// file. A % in the arguments is doubled, or the batch file would put its own parameter in place of
// %1. With no arguments, no blank is left before <NUL.
TEST(SessionScript, ATurnRunsItsCommandFromTheCurrentDirectory) {
  struct Case {
    SessionTurn turn;
    std::vector<std::string> lines;
  } cases[] = {
      {{"C:\\WORK\\PROJ", {4, "C:\\TOOLS\\BC.EXE", "C:\\SRC\\P%1.BAS/O;"}},
       {"C:", "CD \\WORK\\PROJ", "C:\\TOOLS\\BC.EXE C:\\SRC\\P%%1.BAS/O;<NUL>Y:\\O4.TXT",
        "IF ERRORLEVEL 1 GOTO FAILED", "ECHO 0>Y:\\E4.TXT", ":FAILED"}},
      {{"Y:\\D1", {0, "Y:\\D2\\LINK.EXE", ""}},
       {"Y:", "CD \\D1", "Y:\\D2\\LINK.EXE<NUL>Y:\\O0.TXT", "IF ERRORLEVEL 1 GOTO FAILED",
        "ECHO 0>Y:\\E0.TXT", ":FAILED"}},
      {{"C:\\", {1, "C:\\BC.EXE", "A;"}},
       {"C:", "CD \\", "C:\\BC.EXE A;<NUL>Y:\\O1.TXT", "IF ERRORLEVEL 1 GOTO FAILED",
        "ECHO 0>Y:\\E1.TXT", ":FAILED"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Lines(TurnScript(c.turn), "\r\n"), c.lines);
}

// A session started before the run forgets what it read of every drive
// before its first command: files may have come and gone since.
TEST(SessionScript, TheFirstTurnOfASessionStartedAheadReadsEveryDriveAgain) {
  const std::vector<std::string> lines =
      Lines(TurnScript({"C:\\P", {0, "C:\\BC.EXE", ""}, true}), "\r\n");
  // Two lines for each of the 25 drives A to Y, then the six lines of an ordinary turn: 56 in all.
  // Y's pair stands at 48 and 49, so the turn itself starts at 50.
  ASSERT_EQ(lines.size(), 25u * 2 + 6);
  for (char drive = 'A'; drive <= 'Y'; ++drive) {
    const std::size_t at = static_cast<std::size_t>(drive - 'A') * 2;
    EXPECT_EQ(lines[at], std::string(1, drive) + ":");
    EXPECT_EQ(lines[at + 1], "RESCAN");
  }
  EXPECT_EQ(lines[50], "C:");
  EXPECT_EQ(lines[51], "CD \\P");
}

// Plays the ladder after ":FAILED" the way DOS reads IF ERRORLEVEL (true
// when the exit code is at least the number), and collects what the lines
// that hold write to the code file.
std::string PlayLadder(const std::vector<std::string>& lines, int code) {
  std::string written;
  // Starts on the line after the label. Without a label i would be past the end, nothing would be
  // written, and ReadExitCode would give -1 for the empty text.
  size_t i = std::find(lines.begin(), lines.end(), ":FAILED") - lines.begin() + 1;
  for (; i < lines.size(); ++i) {
    std::istringstream words(lines[i]);
    std::string word;
    bool holds = true;
    // Each round takes one IF [NOT] ERRORLEVEL n, so conditions may be chained on a line; the loop
    // stops with the command in word. For example, IF ERRORLEVEL 5 IF NOT ERRORLEVEL 6 holds for
    // code 5 alone.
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
      holds = holds && ((code >= level) != negated);
    }
    EXPECT_EQ(word, "ECHO") << lines[i];
    std::string rest;
    std::getline(words, rest);
    // rest still begins with the blank after ECHO, which the substr below drops: in "
    // 42>>Y:\C0.TXT" to is 3, and two characters from index 1 give "42".
    size_t to = rest.find(">>Y:\\C0.TXT");
    EXPECT_NE(to, std::string::npos) << lines[i];
    if (holds) written += rest.substr(1, to - 1) + "\r\n";
  }
  return written;
}

TEST(SessionScript, LadderWritesEveryFailingExitCodeExactlyOnce) {
  std::vector<std::string> lines = Lines(SessionScript(0), "\r\n");
  // Reading the code back also proves that it was written once: a second line that held would
  // append its own number, and ReadExitCode answers -1 for two lines. Session 0 is used because
  // PlayLadder looks for C0.TXT.
  for (int code = 1; code <= 255; ++code) {
    std::string written = PlayLadder(lines, code);
    EXPECT_EQ(ReadExitCode(written), code) << "code " << code << " wrote " << written;
  }
}

// -1 stands for no usable code: an empty file, a number above 255, a second line or anything but
// digits. The line end may be missing, as in "7".
TEST(DosboxTexts, ExitCodeFile) {
  struct Case {
    const char* text;
    int code;
  } cases[] = {{"0\r\n", 0},    {"255\r\n", 255},   {"7", 7},      {"", -1},
               {"256\r\n", -1}, {"1\r\n2\r\n", -1}, {"x\r\n", -1}, {"1234", -1}};
  for (const Case& c : cases) EXPECT_EQ(ReadExitCode(c.text), c.code) << c.text;
}

TEST(DosboxTexts, ConfigurationRunsUnseenAndEnds) {
  std::string config = DosboxConfiguration("/tmp/a b%1/kaven-dos-1-x", "RUN0.BAT");
  // The newlines on both sides make the search match a whole line, not the tail of a longer
  // setting.
  for (const char* setting : {"nosound=true", "pcspeaker=false", "sbtype=none", "fullscreen=false",
                              "mpu401=none", "core=dynamic"})
    EXPECT_NE(config.find(std::string("\n") + setting + "\n"), std::string::npos) << setting;
  std::vector<std::string> lines = Lines(config, "\n");
  auto autoexec = std::find(lines.begin(), lines.end(), "[autoexec]");
  ASSERT_NE(autoexec, lines.end());
  // Everything after the header is taken as a command, so [autoexec] has to be the last section.
  // The count below is the echo line, 25 mounts for C to Y and A and B, and three closing lines.
  std::vector<std::string> commands(autoexec + 1, lines.end());
  ASSERT_EQ(commands.size(), 1u + 25u + 3u);
  EXPECT_EQ(commands[0], "@echo off");
  EXPECT_EQ(commands[1], "mount c / -t dir");
  std::string drives;
  // C is checked above as the first mount; the order of the others is left free, so their letters,
  // at index 6 of each line, are collected and sorted.
  for (size_t i = 1; i < 25; ++i) {
    ASSERT_EQ(commands[i].substr(0, 6), "mount ");
    EXPECT_EQ(commands[i].substr(7), " / -t dir");
    drives += commands[i][6];
  }
  std::sort(drives.begin(), drives.end());
  EXPECT_EQ(drives, "abcdefghijklmnopqrstuvwx") << "every drive but DOSBox's own Z: and the run's";
  EXPECT_EQ(commands[25], "mount y \"/tmp/a b%%1/kaven-dos-1-x\" -t dir")
      << "the autoexec lines are a batch file's: % doubled";
  EXPECT_EQ(commands[26], "c:");
  EXPECT_EQ(commands[27], "call y:\\RUN0.BAT") << "without call the exit never comes";
  EXPECT_EQ(commands[28], "exit");
}

// The answer is the problem's text, empty when there is none. A quote would end the quoted path of
// the mount line and a newline the line itself. The longest path accepted is 400 characters, the
// slash included; 401 are refused.
TEST(DosboxTexts, DirectoriesDosboxCannotMount) {
  EXPECT_EQ(MountProblem("/tmp/with blank and %"), "");
  EXPECT_NE(MountProblem("/tmp/a\"quote"), "");
  EXPECT_NE(MountProblem("/tmp/new\nline"), "");
  EXPECT_NE(MountProblem("/" + std::string(400, 'd')), "");
  EXPECT_EQ(MountProblem("/" + std::string(399, 'd')), "");
}

// With true, bytes above 127 come out as the UTF-8 of their code page 437 characters; with false,
// as plain ASCII look-alikes. CR LF becomes LF, but a CR alone stays.
TEST(DosboxTexts, OutputAsTheTerminalShowsIt) {
  EXPECT_EQ(HostText("one\r\ntwo\nthree\rfour\r\n", true), "one\ntwo\nthree\rfour\n");
  EXPECT_EQ(HostText("\a\b\t", true), "\a\b\t");
  EXPECT_EQ(HostText("\x80\xC9\xCD", true), "\xC3\x87\xE2\x95\x94\xE2\x95\x90");  // Ç╔═
  EXPECT_EQ(HostText("\x80\xC9\xCD", false), "C+=");
  // The length is given because the text ends in a NUL, which is shown as a blank.
  EXPECT_EQ(HostText(std::string("\x1B[2J\0", 5), true), "\xE2\x86\x90[2J ")
      << "an escape shows as its character and never reaches the terminal";
}

// The message must start the output and name this very program. The last text has a prefix before
// it, so it counts as the program's own output and not as the shell's refusal.
TEST(DosboxTexts, ShellRefusal) {
  const std::string program = "C:\\TOOLS\\BC.EXE";
  EXPECT_TRUE(ShellRefused("Illegal command: C:\\TOOLS\\BC.EXE.\r\n", program));
  EXPECT_FALSE(ShellRefused("Illegal command: C:\\TOOLS\\LINK.EXE.\r\n", program));
  EXPECT_FALSE(ShellRefused("BC: Illegal command: C:\\TOOLS\\BC.EXE\r\n", program));
}

}  // namespace
}  // namespace kaven::programs
