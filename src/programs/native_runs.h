// Native programs as host processes: one alone with the terminal, or up to
// a number of them side by side, each with its standard output and
// standard error kept apart in a pipe of its own and handed to the
// observer as it comes.
#pragma once

#include <span>

#include "host/processes.h"
#include "programs/program_runner.h"

namespace kaven::programs {

// Runs the command with kaven's standard streams and answers with its
// status as ProgramRunner::run does, and whether kaven received an
// interrupt meanwhile.  The interrupt reaches the child (from the terminal,
// or passed on); a signal that ends kaven is passed on to it, SIGKILL
// follows after a grace, and once it has ended host::EndedBySignal is
// thrown.
TurnEnd RunNativeAlone(host::Processes& processes, const Command& command);

// Runs the commands in list order, up to jobs at once, as
// ProgramRunner::runList does.  A command marked afterAll waits until every
// command before it has ended, and starts only if each ended with 0.  An
// interrupt kaven receives is told to the observer, reaches every running
// child (passed on where the terminal did not bring it) and starts no
// further command; a signal that ends kaven is passed on to every child,
// SIGKILL follows after a grace, and once all have ended
// host::EndedBySignal is thrown.
void RunSideBySide(host::Processes& processes, std::span<const Command> commands, int jobs,
                   RunObserver& observer);

}  // namespace kaven::programs
