// Compiling the modules that need it, and telling how a compile failed.
#include "builder/compile_phase.h"

#include "app/main_screen.h"
#include "app/messages.h"
#include "app/run_program.h"
#include "builder/build_failure.h"
#include "builder/build_paths.h"
#include "builder/build_project.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "dos/text_utils.h"
#include "host/file_system.h"

namespace kaven {
namespace {

constexpr int kArchive = host::attribute::kArchive;
constexpr std::string_view kPressAnyKey = " - press any key";
constexpr int kUserAbort = 1;

// A module is up to date when its source's archive bit is clear and its
// object file is in the current directory.
bool NeedsCompile(Dos& dos, const std::string& entry, const ModuleSource& source) {
  return (source.attributes & kArchive) != 0 || !FileExists(dos, BaseName(entry) + ".OBJ");
}

// The module's line on the cleared screen; the compiler writes below it.
void ShowModuleName(Console& con, const std::string& entry) {
  ClearScreen(con);
  WriteText(con, "Module name: " + UpperCase(entry));
  WriteLine(con, kLineEnd);
}

void EndOnScreen(App& app, std::string_view text) {
  StatusMessage(app, std::string(text) + std::string(kPressAnyKey));
  DrawMainScreen(app);
}

void BatchLines(App& app, std::string_view text) {
  WriteLine(app.console, "");
  WriteLine(app.console, text);
}

// status is the termination type x 256 + the exit code of a compiler that
// ran.  A resident compiler (type 3) fails the batch without a word.
void ReportCompileFailure(App& app, const std::string& entry, int status) {
  const int type = status / 256;
  const std::string module = UpperCase(entry);
  if (!app.BatchMode) {
    EndOnScreen(app, type == kUserAbort ? std::string("User abort ") : module + " has errors ");
    return;
  }
  if (type == kUserAbort) BatchLines(app, "    KAVEN.EXE - Batch aborted by user");
  else if (type == 0 || type == 2) BatchLines(app, "Errors in " + module);
  EndFailedBatch();
}

// A compiler that never ran wrote no object file: the module has not been
// compiled, and its archive bit stays set.
void ReportCompilerNotStarted(App& app, const std::string& entry) {
  const std::string text = "Could not start BC.EXE for " + UpperCase(entry);
  if (!app.BatchMode) {
    const bool fits = text.size() + kPressAnyKey.size() <= kStatusRoom;
    EndOnScreen(app, fits ? text : "Could not start BC.EXE");
    return;
  }
  BatchLines(app, text);
  EndFailedBatch();
}

// The source is marked compiled (only its archive bit changes) if it is
// still as it was before the compiler started: an edit saved meanwhile is
// compiled next time.
bool CompileModule(App& app, const BuildState& build, const std::string& entry,
                   const ModuleSource& source) {
  ShowModuleName(app.console, entry);
  const std::string command =
      build.compilerPrefix + "BC.EXE " + entry + Trim(app.project[CompilerSwitches].view()) + ";";
  const int status = RunProgram(app, command);
  if (status > 0) {
    ReportCompileFailure(app, entry, status);
    return false;
  }
  if (status < 0) {
    ReportCompilerNotStarted(app, entry);
    return false;
  }
  ClearArchiveBit(app.dos, entry, source.stamp);
  return true;
}

}  // namespace

bool CompileModules(App& app, const BuildState& build) {
  ShowCursor(app.console);
  for (size_t i = 0; i < build.modules.size(); ++i) {
    const std::string& entry = build.modules[i];
    const ModuleSource& source = build.sources[i];
    if (NeedsCompile(app.dos, entry, source) && !CompileModule(app, build, entry, source))
      return false;
  }
  return true;
}

}  // namespace kaven
