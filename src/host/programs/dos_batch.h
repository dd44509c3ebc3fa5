// Running a batch of commands whose programs are DOS programs: all of them
// in one DOSBox session, or with options.jobs = n > 1 in up to n sessions
// that share the commands before the first one that waits for all before it
// (afterAll: the link), which then runs in the first session once every
// command before it ended well.  A batch that mixes DOS and native programs
// runs each stretch of DOS programs so and the native ones through the
// native runner.
#pragma once

#include <functional>
#include <span>
#include <vector>

#include "host/process_runner.h"
#include "host/programs/dos_program.h"

namespace kaven::host {

// For each command, whether its program is a DOS program: decided once for
// the batch, with one look at each program.
std::vector<bool> DosProgramsOf(std::span<const Command> commands);

// Every command a DOS program.  The observer hears of each command in list
// order: starting(i) once the session has started it, output(i, ...) as its
// output file grows (looked at about every 100 ms; DOS text, CR LF and code
// page 437, as the program wrote it), ended(i, status) with its
// exit code, 256 after an interrupt, -1 (after a message in its output) when
// it could not be run.  SIGTERM and SIGHUP end the sessions, remove the
// private directory and then end kaven (ChildSignals).
void RunDosBatch(std::span<const Command> commands, const BatchOptions& options,
                 BatchObserver& observer, const DosRunOptions& dosOptions);

// Runs a stretch of native programs as a batch of its own.
using NativeStretch = std::function<void(std::span<const Command>, BatchObserver&)>;

// Stretches of DOS programs (dos[i], from DosProgramsOf) through
// RunDosBatch, stretches of native ones through runNative; a stretch starts
// only when everything before it ended and the observer wanted more.
void RunMixedBatch(std::span<const Command> commands, const std::vector<bool>& dos,
                   const BatchOptions& options, BatchObserver& observer,
                   const NativeStretch& runNative, const DosRunOptions& dosOptions);

}  // namespace kaven::host
