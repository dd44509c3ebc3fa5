// The scripts of a DOSBox session (.BAT files): the session's own, which
// takes one command after the other as kaven hands them over, and the
// script of each command it hands over.
//
// The run's private directory is the session's drive Y:.  Session s writes
// R<s>.TXT once it is past its start-up, then waits at its gate, GATE<s>, a
// named pipe that kaven keeps open: reading it blocks DOSBox, which then
// uses no processor, until kaven writes one Ctrl+Z into it.  Each time the
// gate opens the session calls the script kaven wrote for this turn,
// A<s>.BAT and B<s>.BAT by turns (kaven writes the next while the session
// still reads the last to its end): a command's, or EXIT, which ends the
// session.  For command i of the run the command's script makes O<i>.TXT,
// its output (made as it starts, so that kaven sees it start), and E<i>.TXT
// once it ended with exit code 0.  The first exit code that is not 0 goes
// through the IF ERRORLEVEL ladder into the session's code file C<s>.TXT,
// and the session ends.
//
// kaven names every file of the private directory in upper case, as DOS
// asks for it, so that DOSBox opens the ones made after it read the
// directory without reading it again; nothing asks DOSBox whether one
// exists (IF EXIST answers from what it read).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kaven::programs {

// The drive letter of the run's private directory inside its sessions.
inline constexpr char kWorkDrive = 'Y';

// One program of a run, in DOS names.
struct SessionCommand {
  std::size_t index = 0;  // its place in the run: names its files
  std::string program;    // full DOS name of the program
  std::string tail;       // its command tail, after the blank that ends the name
  bool waits = false;     // starts only once every command before it ended well
};

// One command handed to a session.
struct SessionTurn {
  std::string directory;  // the DOS current directory, with its drive
  SessionCommand command;
  // DOSBox forgets what it read of every drive's directories first: the
  // session started before the run, or other sessions made files since.
  bool rescan = false;
};

// The names of the files of a run, inside its private directory.
std::string SessionOutputFile(std::size_t index);
std::string SessionDoneFile(std::size_t index);
std::string SessionReadyFile(std::size_t session);
std::string SessionGateFile(std::size_t session);
// The command script of a session's turn (counted from 0).
std::string SessionTurnFile(std::size_t session, std::size_t turn);
std::string SessionScriptName(std::size_t session);
std::string SessionCodeFile(std::size_t session);
std::string SessionConfigFile(std::size_t session);
std::string SessionLogFile(std::size_t session);

// The script of session s.
std::string SessionScript(std::size_t session);
// The script of a turn that runs a command.
std::string TurnScript(const SessionTurn& turn);
// The script of the turn that ends the session.
std::string EndScript();

}  // namespace kaven::programs
