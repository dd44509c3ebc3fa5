// Native programs run side by side: up to a number of them at once, each
// with its standard output and standard error kept apart in a pipe of its
// own and handed to the observer as it comes.
#pragma once

#include <span>

#include "host/process_runner.h"

namespace kaven::host {

// Runs the commands in list order, up to jobs at once, as the batch of
// ProcessRunner::runBatch.  A command marked afterAll waits until every
// command before it has ended, and starts only if each ended with 0.  An
// interrupt key ends every running child (each gets SIGINT) and starts no
// further command; SIGTERM and SIGHUP are passed on to every child, and once
// all have ended EndedBySignal is thrown (see ChildSignals).
void RunSideBySide(std::span<const Command> commands, int jobs, BatchObserver& observer);

}  // namespace kaven::host
