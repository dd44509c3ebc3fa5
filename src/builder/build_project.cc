// The build: the checks of the tools and the settings, the module list, the
// compile phase and the link phase.
#include "builder/build_project.h"

#include "builder/build_failure.h"
#include "builder/build_run.h"
#include "builder/build_state.h"
#include "builder/module_list.h"
#include "console/screen.h"
#include "dos/dos_path.h"
#include "dos/files.h"
#include "dos/text_utils.h"
#include "host/file_system.h"

namespace kaven {
namespace {

// Finds a tool in the one directory its setting names: no search path.
bool LocateTool(App& app, int setting, std::string_view tool, std::string& prefix) {
  prefix = DirectoryPrefix(app.project[setting].view());
  if (FileExists(app.dos, prefix + std::string(tool)) && !ErrorOccurred(app.dos)) return true;
  ReportBuildFailure(app, "Could not locate " + std::string(tool));
  return false;
}

// "/NOD" leaves out the default libraries, so some must be named.  Any
// switch that begins with it counts, in either case.
bool DefaultLibrariesOff(const ProjectData& project) {
  return UpperCase(project[LinkSwitches].view()).find("/NOD") != std::string::npos ||
         UpperCase(project[ExtraLinkSwitches].view()).find("/NOD") != std::string::npos;
}

bool CheckSettings(App& app, BuildState& build) {
  if (!LocateTool(app, CompilerPath, "BC.EXE", build.compilerPrefix)) return false;
  if (!app.options.compileOnly && !LocateTool(app, LinkerPath, "LINK.EXE", build.linkerPrefix))
    return false;
  if (IsBlank(app.project[SourceFile].view())) {
    ReportBuildFailure(app, "No source file specified");
    return false;
  }
  if (DefaultLibrariesOff(app.project) && IsBlank(app.project[Libraries].view())) {
    ReportBuildFailure(app, "No libraries specified");
    return false;
  }
  return true;
}

}  // namespace

void BuildProject(App& app, int& finish) {
  // Directories are read once for the whole build, however many modules.
  host::ListingScope listings(app.dos.fs);
  BuildState build;
  if (!CheckSettings(app, build) || !FillModuleList(app, build) || !AllModulesExist(app, build))
    return;
  RunBuild(app, build, finish);
  // A build that did not end kaven gives the main screen its own screen.
  if (finish == 0) ReturnToOwnScreen(app.console);
}

}  // namespace kaven
