// Running child programs from DOS command lines.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "app/app.h"
#include "host/process_runner.h"

namespace kaven {

// 0: ended normally with exit code 0; type x 256 + exit code otherwise (type
// 1 for an interrupt, 2 for any other signal); -1 when nothing was started.
// After every child kaven is on its own full screen again before it draws.
[[nodiscard]] int RunProgram(App& app, std::string_view command);

// One command line of a batch.
struct ProgramCall {
  std::string command;
  bool afterAll = false;  // as host::Command
};

// Runs the command lines as one batch on the host, each program resolved as
// RunProgram resolves it.  The observer is always called with the display
// kaven's own; what it draws is shown before the next child gets the
// terminal.
void RunPrograms(App& app, std::span<const ProgramCall> calls, const host::BatchOptions& options,
                 host::BatchObserver& observer);

}  // namespace kaven
