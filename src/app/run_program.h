// Running child programs from DOS command lines.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "app/app.h"
#include "programs/program_runner.h"

namespace kaven {

// Runs the program of a DOS command line: its file name up to the first
// blank, and the argument text after that blank as its words.  0: ended
// normally with exit code 0; type x 256 + exit code otherwise (type 1 for
// an interrupt, 2 for any other signal); -1 when nothing was started.
// After every child kaven is on its own full screen again before it draws.
[[nodiscard]] int RunProgram(App& app, std::string_view command);

// The command with its program's DOS path turned into the host path that
// it names now.
programs::Command ResolvedCommand(App& app, const programs::Command& command);
// Whether the command's program, named by its DOS path, runs as a DOS
// program, whose output is then code page 437.
bool IsDosCommand(App& app, const programs::Command& command);
// The command of a DOS command line: its file name up to the first blank,
// and the argument text after that blank as its words.
programs::Command CommandOfLine(std::string_view line);

// Runs the command, whose program is named by its DOS path, as RunProgram
// runs a command line's.
[[nodiscard]] int RunCommand(App& app, const programs::Command& command);
// Runs the command, whose program is named by its host path, as RunCommand
// runs one named by its DOS path.
[[nodiscard]] int RunHostCommand(App& app, const programs::Command& command);

// Readies the program runner for a coming list whose first program is the
// one named by its DOS path (a DOS program's session starts ahead).
void PrepareFor(App& app, std::string_view program);

// Runs the commands as one list, each program named by its DOS path and
// resolved as RunProgram resolves it.  The observer is always called with
// the display kaven's own; what it draws is shown before the next child
// gets the terminal.
void RunPrograms(App& app, std::span<const programs::Command> commands,
                 const programs::RunOptions& options, programs::RunObserver& observer);

}  // namespace kaven
