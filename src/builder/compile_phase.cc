// Which modules need compiling, their commands, and what a failed compile
// tells.
#include "builder/compile_phase.h"

#include <set>
#include <tuple>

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

// The object file a module's compile writes in the current directory, as
// DOS names it: without regard to case.
std::string ObjectName(std::string_view entry) { return UpperCase(BaseName(entry) + ".OBJ"); }

// What the compiles planned so far will have left: the sources compiled
// (known by their stamps, which two names of one file share) and the
// objects written.
class PlannedCompiles {
 public:
  explicit PlannedCompiles(Dos& dos) : dos_(dos) {}

  // Whether the module needs compiling at its turn; one that does is
  // counted as compiled from then on.
  bool needed(const std::string& entry, int attributes, const host::FileStamp& stamp) {
    const std::string object = ObjectName(entry);
    const bool bitClear =
        attributes >= 0 && ((attributes & kArchive) == 0 || compiled_.contains(stamp));
    if (bitClear && (objects_.contains(object) || FileExists(dos_, object))) return false;
    if (attributes >= 0) compiled_.insert(stamp);
    objects_.insert(object);
    return true;
  }

 private:
  struct StampOrder {
    bool operator()(const host::FileStamp& a, const host::FileStamp& b) const {
      return std::tie(a.inode, a.seconds, a.nanoseconds, a.size, a.changed) <
             std::tie(b.inode, b.seconds, b.nanoseconds, b.size, b.changed);
    }
  };

  Dos& dos_;
  std::set<host::FileStamp, StampOrder> compiled_;
  std::set<std::string> objects_;
};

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

// A source gone since the checks needs compiling: its compiler tells.
std::vector<PendingModule> ModulesToCompile(Dos& dos, const BuildState& build, bool lookAgain) {
  std::vector<PendingModule> pending;
  PlannedCompiles planned(dos);
  for (std::size_t i = 0; i < build.modules.size(); ++i) {
    const std::string& entry = build.modules[i];
    ModuleSource source = build.sources[i];
    if (lookAgain && !StampFile(dos, entry, source.attributes, source.stamp))
      source.attributes = -1;
    if (planned.needed(entry, source.attributes, source.stamp))
      pending.push_back({entry, source.stamp});
  }
  return pending;
}

bool ObjectsShared(const std::vector<PendingModule>& modules) {
  std::set<std::string> objects;
  for (const PendingModule& module : modules)
    if (!objects.insert(ObjectName(module.entry)).second) return true;
  return false;
}

programs::Command CompileCommand(const App& app, const BuildState& build,
                                 const std::string& entry) {
  return {build.compilerPrefix + "BC.EXE",
          {{entry, true}, {Trim(app.project[CompilerSwitches].view()) + ";", false}}};
}

}  // namespace kaven
