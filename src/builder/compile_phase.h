// The compile phase: every module whose source changed or whose object file
// is missing goes through BC.EXE.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "builder/build_report.h"
#include "builder/build_state.h"
#include "programs/program_runner.h"

namespace kaven {

// A module that needs compiling, and the stamp its source had before any
// compiler ran: its archive bit is cleared against it once it compiled, so
// an edit saved meanwhile compiles next time.
struct PendingModule {
  std::string entry;
  host::FileStamp stamp;
};

// The modules that need compiling, in list order, each decided as its turn
// finds the directory: it is up to date when its source's archive bit is
// clear and its object file is in the current directory, counting what the
// compiles before it in this build will have done (a source compiled there
// has its bit cleared, their objects are there).  So a module listed twice
// compiles once, and of UTIL.BAS and LIB\UTIL.BAS without UTIL.OBJ only the
// first.  The sources are as the checks found them, or, lookAgain (another
// build held the directory meanwhile), as they are now.
std::vector<PendingModule> ModulesToCompile(Dos& dos, const BuildState& build, bool lookAgain);
// Whether two of the modules write the same object file: they then compile
// one after the other, in list order, so that the later one's object is
// the one linked.
bool ObjectsShared(const std::vector<PendingModule>& modules);
// BC.EXE behind the compiler's directory, given the module (a path word)
// and then, with no blank between them, the switches and ";".
programs::Command CompileCommand(const App& app, const BuildState& build, const std::string& entry);

// The failure of the module's compile that ended with a status other than
// 0: the termination type x 256 + the exit code of a compiler that ran, or
// below 0 for one that could not be started.
BuildFailure CompileFailure(Dos& dos, std::string_view entry, int status);

}  // namespace kaven
