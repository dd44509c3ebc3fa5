#include "app/run_program.h"

#include <string>

#include "host/process_runner.h"

namespace kaven {

// The command is the program's file name up to the first blank, and the
// argument text after that blank.  The name is the program file itself: no
// search path and no default extension.  The child gets the terminal with
// the page as kaven last drew it, and kaven takes it back afterwards.
int RunProgram(App& app, std::string_view command) {
  const std::size_t blank = command.find(' ');
  const std::string_view name = command.substr(0, blank);
  if (name.empty()) return host::child_status::kNotStarted;
  const std::string_view arguments =
      blank == std::string_view::npos ? std::string_view() : command.substr(blank + 1);
  const std::string program = app.dos.fs.hostPath(name);

  app.console.present();
  app.console.display.releaseForChild();
  const int status = app.host.programs.run(program, arguments);
  app.console.display.reclaimAfterChild();
  return status;
}

}  // namespace kaven
