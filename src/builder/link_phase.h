// The link phase: the response file, LINK.EXE, and what its status means.
#pragma once

#include <string>

#include "app/app.h"
#include "builder/build_state.h"

namespace kaven {

// Writes "linktemp" in the current directory; the error that spoiled it, or
// 0.
[[nodiscard]] int WriteResponseFile(App& app, const BuildState& build);
// Tells of a response file that could not be written (the error of
// WriteResponseFile): interactively on the status line, in batch mode on
// standard output, and the program ends.
void ReportUnwritten(App& app, int error);
// The response file from its writing on: deleted when the guard goes,
// however the build ends (a failed compile, an ended batch, a signal).
class ResponseFileGuard {
 public:
  explicit ResponseFileGuard(Dos& dos) : dos_(dos) {}
  ~ResponseFileGuard();
  ResponseFileGuard(const ResponseFileGuard&) = delete;
  ResponseFileGuard& operator=(const ResponseFileGuard&) = delete;

 private:
  Dos& dos_;
};

// "LINK.EXE @linktemp" behind the linker's directory.
std::string LinkCommand(const BuildState& build);
// Tells of a linker that failed: finish becomes 0 again interactively.
void EndLink(App& app, int status, int& finish);

// The whole link phase on its own: writes "linktemp" in the current
// directory, runs the linker on it and deletes it again.  finish becomes -1
// when the linker starts, and 0 again when the linker fails interactively.
void LinkProgram(App& app, const BuildState& build, int& finish);

}  // namespace kaven
