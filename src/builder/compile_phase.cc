// Which modules need compiling, their commands, and what a failed compile
// tells.
#include "builder/compile_phase.h"

#include "dos/dos_path.h"
#include "dos/text_utils.h"
#include "host/file_system.h"

namespace kaven {
namespace {

constexpr int kArchive = host::attribute::kArchive;
// Termination types; 3 is a program that stayed resident.
constexpr int kNormalEnd = 0;
constexpr int kUserAbort = 1;
constexpr int kCriticalError = 2;

// A module is up to date when its source's archive bit is clear (as the
// checks found it) and its object file is in the current directory.
bool NeedsCompile(Dos& dos, const std::string& entry, const ModuleSource& source) {
  return (source.attributes & kArchive) != 0 || !FileExists(dos, BaseName(entry) + ".OBJ");
}

}  // namespace

// A compiler that never ran wrote no object file: the module has not been
// compiled, and its archive bit stays set.
BuildFailure CompileFailure(Dos& dos, std::string_view entry, int status) {
  using Kind = BuildFailure::Kind;
  const int type = status / 256;
  const Kind kind = status < 0                                     ? Kind::CompilerNotStarted
                    : type == kUserAbort                           ? Kind::Interrupted
                    : type == kNormalEnd || type == kCriticalError ? Kind::CompileErrors
                                                                   : Kind::CompilerResident;
  return {.kind = kind, .subject = UpperCase(entry), .source = dos.fs.hostPath(entry)};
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
