// The compile phase: every module whose source changed or whose object file
// is missing goes through BC.EXE.
#pragma once

#include <string>
#include <vector>

#include "app/app.h"
#include "builder/build_state.h"

namespace kaven {

// The modules that need compiling, in list order: the archive bit of the
// source is set, or the object file is not in the current directory.
std::vector<std::string> ModulesToCompile(Dos& dos, const BuildState& build);
// "BC.EXE " + module + switches + ";" behind the compiler's directory.
std::string CompileCommand(const App& app, const BuildState& build, const std::string& entry);

// The module's line on the cleared screen; the compiler writes below it.
void ShowModuleName(Console& con, const std::string& entry);
// Marks the source as compiled: only the archive bit changes.
void ClearArchiveBit(Dos& dos, const std::string& entry);
// Tells of a compile that ended with a status other than 0: interactively
// under the compiler's output, then the main screen comes back; in batch
// mode on standard output, and the program ends.
void ReportCompileFailure(App& app, const std::string& entry, int status);

}  // namespace kaven
