// Naming the main source and reading the module list file.
#include "builder/module_list.h"

#include "builder/build_failure.h"
#include "dos/dos_errors.h"
#include "dos/dos_path.h"
#include "dos/files.h"
#include "dos/text_file.h"
#include "dos/text_utils.h"

namespace kaven {
namespace {

constexpr std::string_view kSourceExtension = ".BAS";

bool EndsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// A last line that is empty or starts with a blank or a control character
// (the Ctrl+Z of an old editor) ends the list without naming a module.
bool IsListEnd(std::string_view line) {
  return line.empty() || static_cast<unsigned char>(line.front()) < 33;
}

// An error of the loading stays pending for the caller, unless taking the
// lines brought its own.  An empty file loads as "Input past end": that is
// a list without modules, which the caller tells as such.
void ReadModuleList(Dos& dos, const std::string& listFile, BuildState& build) {
  const int count = LoadTextFile(dos, listFile);
  const bool empty = count == 0 && LastError(dos) == error_no::kInputPastEnd;
  const int loadError = empty ? 0 : LastError(dos);
  build.modules.assign(static_cast<size_t>(count > 0 ? count : 0), std::string());
  TakeLines(dos, build.modules);
  if (!ErrorOccurred(dos)) SetLastError(dos, loadError);
  if (!build.modules.empty() && IsListEnd(build.modules.back())) build.modules.pop_back();
  // Entries are used as written: not trimmed, not upper-cased.
  for (std::string& entry : build.modules)
    if (!HasDirectoryPart(entry)) entry.insert(0, build.sourcePrefix);
}

}  // namespace

std::string MainSourceName(const ProjectData& project, std::string_view sourcePrefix) {
  std::string name = UpperCase(std::string(sourcePrefix) + Trim(project[SourceFile].view()));
  if (!EndsWith(name, kSourceExtension)) name += kSourceExtension;
  return name;
}

std::string ModuleListName(std::string_view mainSource) {
  return std::string(mainSource.substr(0, mainSource.size() - kSourceExtension.size())) + ".MAK";
}

// Without a list file the main source is the only module.  The error state
// is cleared for a single module, so that neither a missing list file nor
// the loading of a one-line list reports anything.  A list that names no
// module at all is refused: building the main source alone instead would
// make a program other than the one the list describes.
bool FillModuleList(App& app, BuildState& build, BuildReport& report) {
  Dos& dos = app.dos;
  build.sourcePrefix = DirectoryPrefix(app.project[SourcePath].view());
  const std::string mainSource = MainSourceName(app.project, build.sourcePrefix);
  const std::string listFile = ModuleListName(mainSource);

  if (FileExists(dos, listFile) && !ErrorOccurred(dos)) ReadModuleList(dos, listFile, build);
  else build.modules.assign(1, mainSource);

  if (build.modules.size() == 1) SetLastError(dos, 0);
  if (ErrorOccurred(dos)) return Refuse(report, ErrorMessage(LastError(dos)));
  if (build.modules.empty()) return Refuse(report, listFile + " lists no modules");
  return true;
}

// Each source is looked at once for the build: whether it is there, and
// what decides whether it compiles (unless another build held the
// directory meanwhile).
bool AllModulesExist(App& app, BuildState& build, BuildReport& report) {
  build.sources.assign(build.modules.size(), ModuleSource());
  for (size_t i = 0; i < build.modules.size(); ++i) {
    ModuleSource& source = build.sources[i];
    if (!StampFile(app.dos, build.modules[i], source.attributes, source.stamp) ||
        ErrorOccurred(app.dos))
      return Refuse(report, "Could not find " + build.modules[i]);
  }
  return true;
}

}  // namespace kaven
