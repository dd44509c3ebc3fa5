// The script of one DOSBox session (a .BAT file): the programs of a DOS
// run, one after the other in list order, each with its output in its own
// file, until one fails.
//
// The private directory of the run holds, for command i of the run,
// O<i>.TXT (its output; made as it starts, so that kaven sees it start) and
// E<i>.TXT (written once it ended with exit code 0).  The first exit code
// that is not 0 goes through the IF ERRORLEVEL ladder into the session's
// code file, and STOP is made so that no session of the run starts another
// program.  kaven makes STOP itself to stop the run, and
// G<i>.TXT to let command i start when it has to wait for every command
// before it (the link).  RESCAN makes DOSBox see the files kaven made.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kaven::programs {

// One program of a session, in DOS names.
struct SessionCommand {
  std::size_t index = 0;  // its place in the run: names its files
  std::string program;    // full DOS name of the program
  std::string tail;       // its command tail, after the blank that ends the name
  bool waits = false;     // starts only once kaven has made its G<i>.TXT
};

struct SessionPlan {
  std::string directory;  // the DOS current directory
  std::string work;       // DOS name of the private directory
  std::size_t session = 0;
  std::vector<SessionCommand> commands;
};

// The names of the files of a run, inside its private directory.
std::string SessionOutputFile(std::size_t index);
std::string SessionDoneFile(std::size_t index);
std::string SessionGoFile(std::size_t index);
std::string SessionScriptName(std::size_t session);
std::string SessionCodeFile(std::size_t session);
std::string SessionConfigFile(std::size_t session);
std::string SessionLogFile(std::size_t session);
inline constexpr std::string_view kSessionStopFile = "STOP";

// The script of one session.
std::string SessionScript(const SessionPlan& plan);

}  // namespace kaven::programs
