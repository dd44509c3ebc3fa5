// The build: the checks of the tools and the settings, the module list, the
// compile phase and the link phase.
#include "builder/build_project.h"

#include "builder/build_failure.h"
#include "builder/build_run.h"
#include "builder/build_state.h"
#include "builder/module_list.h"
#include "dos/dos_path.h"
#include "dos/files.h"
#include "dos/text_utils.h"
#include "host/file_system.h"

namespace kaven {
namespace {

// Finds a tool in the one directory its setting names: no search path.
bool LocateTool(App& app, int setting, std::string_view tool, std::string& prefix,
                BuildReport& report) {
  prefix = DirectoryPrefix(app.project[setting].view());
  if (FileExists(app.dos, prefix + std::string(tool)) && !ErrorOccurred(app.dos)) return true;
  return Refuse(report, "Could not locate " + std::string(tool));
}

// "/NOD" leaves out the default libraries, so some must be named.  Any
// switch that begins with it counts, in either case.
bool DefaultLibrariesOff(const ProjectData& project) {
  return UpperCase(project[LinkSwitches].view()).find("/NOD") != std::string::npos ||
         UpperCase(project[ExtraLinkSwitches].view()).find("/NOD") != std::string::npos;
}

bool CheckSettings(App& app, BuildState& build, BuildReport& report) {
  if (!LocateTool(app, CompilerPath, "BC.EXE", build.compilerPrefix, report)) return false;
  if (!app.options.compileOnly &&
      !LocateTool(app, LinkerPath, "LINK.EXE", build.linkerPrefix, report))
    return false;
  if (IsBlank(app.project[SourceFile].view())) return Refuse(report, "No source file specified");
  if (DefaultLibrariesOff(app.project) && IsBlank(app.project[Libraries].view()))
    return Refuse(report, "No libraries specified");
  return true;
}

}  // namespace

BuildResult BuildProject(App& app, BuildReport& report) {
  // Directories are read once for the whole build, however many modules.
  host::ListingScope listings(app.dos.fs);
  BuildState build;
  const bool ready = CheckSettings(app, build, report) && FillModuleList(app, build, report) &&
                     AllModulesExist(app, build, report);
  const BuildResult result = ready ? RunBuild(app, build, report) : BuildResult::Refused;
  report.ended(result);
  return result;
}

}  // namespace kaven
