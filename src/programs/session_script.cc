// The texts of a session's scripts.
#include "programs/session_script.h"

namespace kaven::programs {
namespace {

constexpr std::string_view kEnd = "\r\n";

std::string Numbered(std::string_view prefix, std::size_t n, std::string_view extension) {
  return std::string(prefix) + std::to_string(n) + std::string(extension);
}

// The text as a script line gives it back: "%" doubled.
std::string ScriptText(std::string_view s) {
  std::string out;
  for (char c : s) {
    out += c;
    if (c == '%') out += '%';
  }
  return out;
}

std::string OnWorkDrive(std::string_view name) {
  return std::string(1, kWorkDrive) + ":\\" + std::string(name);
}

class Lines {
 public:
  void add(std::string_view text) { text_ += std::string(text) + std::string(kEnd); }
  std::string text() const { return text_; }

 private:
  std::string text_;
};

// Only a failure comes here: the exit code is 1 to 255.  DOSBox opens a
// line's redirection before it tests the line's IF: ">" would empty the
// code file on every line.
void Ladder(Lines& lines, std::size_t session) {
  lines.add(":FAILED");
  const std::string tail = ">>" + OnWorkDrive(SessionCodeFile(session));
  // IF ERRORLEVEL n holds for n and everything above, so a second test shuts out the higher codes.
  // For 3 in session 0 the line is "IF ERRORLEVEL 3 IF NOT ERRORLEVEL 4 ECHO 3>>Y:\C0.TXT".
  for (int n = 1; n < 255; ++n) {
    const std::string level = std::to_string(n);
    lines.add("IF ERRORLEVEL " + level + " IF NOT ERRORLEVEL " + std::to_string(n + 1) + " ECHO " +
              level + tail);
  }
  lines.add("IF ERRORLEVEL 255 ECHO 255" + tail);
}

}  // namespace

std::string SessionOutputFile(std::size_t index) { return Numbered("O", index, ".TXT"); }
std::string SessionDoneFile(std::size_t index) { return Numbered("E", index, ".TXT"); }
std::string SessionReadyFile(std::size_t session) { return Numbered("R", session, ".TXT"); }
std::string SessionGateFile(std::size_t session) { return Numbered("GATE", session, ""); }
std::string SessionTurnFile(std::size_t session, std::size_t turn) {
  // Only the parity of the turn counts: turn 5 of session 3 is B3.BAT, and turn 6 is A3.BAT again.
  return Numbered(turn % 2 == 0 ? "A" : "B", session, ".BAT");
}
std::string SessionScriptName(std::size_t session) { return Numbered("RUN", session, ".BAT"); }
std::string SessionCodeFile(std::size_t session) { return Numbered("C", session, ".TXT"); }
std::string SessionConfigFile(std::size_t session) { return Numbered("dosbox", session, ".conf"); }
std::string SessionLogFile(std::size_t session) { return Numbered("dosbox", session, ".log"); }

std::string SessionScript(std::size_t session) {
  Lines lines;
  lines.add("@ECHO OFF");
  lines.add("ECHO 0>" + OnWorkDrive(SessionReadyFile(session)));
  lines.add(":NEXT");
  // The two turns are written out one after the other and GOTO NEXT leads back to the first, so
  // the script needs no counter. The caller's turn numbers must run from 0 without gaps to match.
  for (std::size_t turn = 0; turn < 2; ++turn) {
    lines.add("TYPE " + OnWorkDrive(SessionGateFile(session)));
    lines.add("CALL " + OnWorkDrive(SessionTurnFile(session, turn)));
    // The label is the one Ladder adds after GOTO NEXT, so the ladder is reached only by this
    // jump.
    lines.add("IF ERRORLEVEL 1 GOTO FAILED");
  }
  lines.add("GOTO NEXT");
  Ladder(lines, session);
  return lines.text();
}

std::string TurnScript(const SessionTurn& turn) {
  Lines lines;
  // The loop covers drives A to Y and leaves Y current, so it has to come before the lines that
  // set the command's own drive and directory.
  if (turn.rescan)
    for (char drive = 'A'; drive < 'Z'; ++drive) {
      lines.add(std::string(1, drive) + ":");
      lines.add("RESCAN");
    }
  std::string_view dir = turn.directory;
  // The directory must hold at least its drive letter and colon, as two characters are removed
  // from the view. "C:\SRC" gives "C:" and "CD \SRC"; a bare "C:" gives "CD \".
  lines.add(std::string(dir.substr(0, 2)));
  dir.remove_prefix(2);
  lines.add("CD " + ScriptText(dir.empty() ? "\\" : dir));
  const SessionCommand& command = turn.command;
  std::string call = ScriptText(command.program);
  if (!command.tail.empty()) call += " " + ScriptText(command.tail);
  // Standard input comes from NUL, so a program that reads it finds the end at once instead of
  // waiting for keys. Program C:\BIN\CC.EXE with tail "-c A.C" and index 2 gives "C:\BIN\CC.EXE -c
  // A.C<NUL>Y:\O2.TXT".
  lines.add(call + "<NUL>" + OnWorkDrive(SessionOutputFile(command.index)));
  // As in the ladder, the redirection of an IF's ECHO happens whatever the
  // test finds.
  lines.add("IF ERRORLEVEL 1 GOTO FAILED");
  lines.add("ECHO 0>" + OnWorkDrive(SessionDoneFile(command.index)));
  // The session script tests the exit code again after its CALL, so nothing that changes it may
  // follow this label.
  lines.add(":FAILED");
  return lines.text();
}

std::string EndScript() {
  Lines lines;
  lines.add("EXIT");
  return lines.text();
}

}  // namespace kaven::programs
