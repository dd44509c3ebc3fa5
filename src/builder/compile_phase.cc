// Which modules need compiling, their commands and screens, and telling how
// a compile failed.
#include "builder/compile_phase.h"

#include "app/main_screen.h"
#include "app/messages.h"
#include "builder/build_failure.h"
#include "builder/build_paths.h"
#include "console/screen.h"
#include "dos/text_utils.h"
#include "host/file_system.h"

namespace kaven {
namespace {

constexpr int kArchive = host::attribute::kArchive;
constexpr std::string_view kPressAnyKey = " - press any key";
constexpr int kUserAbort = 1;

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
void ReportFailedRun(App& app, const std::string& entry, int status) {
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

// A module is up to date when its source's archive bit is clear (as the
// checks found it) and its object file is in the current directory.
bool NeedsCompile(Dos& dos, const std::string& entry, const ModuleSource& source) {
  return (source.attributes & kArchive) != 0 || !FileExists(dos, BaseName(entry) + ".OBJ");
}

}  // namespace

void ShowModuleName(Console& con, const std::string& entry) {
  ClearBuildScreen(con);
  WriteText(con, "Module name: " + UpperCase(entry));
  WriteLine(con, kLineEnd);
}

void ReportCompileFailure(App& app, const std::string& entry, int status) {
  if (status < 0) ReportCompilerNotStarted(app, entry);
  else ReportFailedRun(app, entry, status);
}

std::vector<PendingModule> ModulesToCompile(Dos& dos, const BuildState& build) {
  std::vector<PendingModule> pending;
  for (size_t i = 0; i < build.modules.size(); ++i)
    if (NeedsCompile(dos, build.modules[i], build.sources[i]))
      pending.push_back({build.modules[i], build.sources[i].stamp});
  return pending;
}

programs::Command CompileCommand(const App& app, const BuildState& build,
                                 const std::string& entry) {
  return {build.compilerPrefix + "BC.EXE",
          {{entry, true}, {Trim(app.project[CompilerSwitches].view()) + ";", false}}};
}

}  // namespace kaven
