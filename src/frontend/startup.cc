#include "frontend/startup.h"

#include "app/main_screen.h"
#include "app/program_end.h"
#include "appearance/config_file.h"
#include "appearance/help_viewer.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "frontend/command_line.h"
#include "frontend/main_loop.h"
#include "host/processes.h"

namespace kaven {
namespace {

constexpr std::string_view kDosMessage = "Sorry, requires DOS 3.0 or later.";
constexpr std::string_view kNoTerminalMessage =
    "kaven: the main screen needs a terminal on standard input and standard output";
constexpr int kNoTerminalExit = 50;
constexpr int kOutputFailedExit = 50;
constexpr int kNoDataDirectoryExit = 50;

std::string_view LeadingBlanksRemoved(std::string_view tail) {
  const auto first = tail.find_first_not_of(" \t");
  return first == std::string_view::npos ? std::string_view() : tail.substr(first);
}

// The directory of --data-dir (a host path, absolute or from the current
// directory) as DOS text with its final separator; empty when there is no
// such directory.
std::string DataDirectoryOf(App& app, const std::string& given) {
  std::string dir = given.starts_with('/') ? std::string(1, host::kDrive) + ":" + given
                                           : app.dos.fs.currentDirectory() + "/" + given;
  while (dir.size() > 3 && dir.ends_with('/')) dir.pop_back();
  OwnFileAccess own(app.dos);
  const int attributes = GetAttributes(app.dos, dir);
  if (attributes == -1 || !(attributes & host::attribute::kDirectory)) return {};
  return dir.ends_with('/') ? dir : dir + "/";
}

// The settings of "linker.lnk", unless the command line read a data file.
// A failure here is not reported; the settings simply stay as they were.
void ReadDefaultDataFile(App& app) {
  OwnFileAccess own(app.dos);
  const std::string name = app.dataDirectory() + "linker.lnk";
  if (app.DataLoaded || !FileExists(app.dos, name)) return;
  ReadDataFile(app.dos, app.project, name, ReadMode::ExactSize);
  if (!ErrorOccurred(app.dos)) app.DataLoaded = true;
}

// kaven.hlp beside kaven's other files, else where an installed kaven
// keeps the one it came with.
std::string HelpFileName(App& app) {
  const std::string own = app.ProgramDirectory + "kaven.hlp";
  const std::string installed = app.dos.system.ownFiles().helpDirectory;
  if (installed.empty() || FileExists(app.dos, own)) return own;
  return installed + "kaven.hlp";
}

void ReadHelpFile(App& app) {
  OwnFileAccess own(app.dos);
  const std::string name = HelpFileName(app);
  if (!FileExists(app.dos, name)) return;
  LoadHelpFile(app, name);
  app.HelpLoaded = true;
}

void EnterFullScreen(App& app) {
  const VideoState v = GetVideoState(app.console);
  app.startCols = v.cols;
  app.startRows = v.rows;
  SetTextMode(app.console, 80, 25);
}

// Puts the display back to the size found at start-up.  What was written
// to standard output on kaven's full screen since it was last cleared is
// written again on the shell's screen, so a message of a build that ended
// the program stays readable there.
void LeaveFullScreen(App& app) {
  if (!app.console.fullScreen) return;
  const std::string transcript = app.console.transcript;
  SetTextMode(app.console, app.startCols, app.startRows);
  if (!app.console.fullScreen && !transcript.empty()) WriteText(app.console, transcript);
}

int Run(App& app, std::string_view commandTail) {
  if (DosVersion(app.dos) / 100 < 3) {
    WriteText(app.console, "\n");
    WriteLine(app.console, kDosMessage);
    return 0;
  }
  app.project.clear();
  app.ProgramDirectory = WorkOutProgramDirectory(app.dos);
  if (const std::string& given = app.options.dataDirectory; !given.empty()) {
    app.DataDirectory = DataDirectoryOf(app, given);
    if (app.DataDirectory.empty()) {
      app.host.out.writeError("kaven: --data-dir " + given + ": no such directory");
      return kNoDataDirectoryExit;
    }
  }
  const std::string_view tail = LeadingBlanksRemoved(commandTail);
  if (!tail.empty()) ReadCommandLine(app, tail);
  // Nothing is read, made or drawn for a screen no one could see.
  if (!app.host.display.hasTerminal()) {
    app.host.out.writeError(kNoTerminalMessage);
    return kNoTerminalExit;
  }
  // An installed kaven's own directory is made once its screen is to show,
  // where the keys may write into it (a batch build only reads).
  if (!app.dos.system.ownFiles().directory.empty()) app.dos.system.makeOwnDirectory();
  LoadConfig(app);
  EnterFullScreen(app);
  ReadDefaultDataFile(app);
  ReadHelpFile(app);
  HideCursor(app.console);
  DrawMainScreen(app);
  MainLoop(app);
  app.console.transcript.clear();
  LeaveFullScreen(app);
  return 0;
}

}  // namespace

std::string WorkOutProgramDirectory(Dos& dos) {
  if (std::string own = dos.system.ownFiles().directory; !own.empty()) return own;
  std::string path = ProgramPath(dos);
  if (path.find(':') == std::string::npos) {
    const char drive = static_cast<char>(CurrentDrive(dos));
    path = std::string(1, drive) + ":" + path;
  }
  const auto last = path.find_last_of("\\/");
  return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

namespace {

// A report that could not be written is no success.
int Checked(App& app, int exitCode) {
  if (!app.host.out.failed()) return exitCode;
  app.host.out.writeError(kOutputFailedLine);
  return exitCode == 0 ? kOutputFailedExit : exitCode;
}

}  // namespace

int RunKaven(App& app, std::string_view commandTail) {
  int exitCode = 0;
  try {
    exitCode = Run(app, commandTail);
  } catch (const ProgramEnd& end) {
    LeaveFullScreen(app);
    if (end.signal != 0) throw host::EndedBySignal{end.signal};
    exitCode = end.exitCode;
  } catch (const host::EndRequested&) {
    app.console.transcript.clear();
    LeaveFullScreen(app);
  }
  return Checked(app, exitCode);
}

}  // namespace kaven
