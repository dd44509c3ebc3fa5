// A run of DOS programs in DOSBox sessions: all of them in one session, or
// with options.jobs = n > 1 in up to n sessions that share the commands
// before the first one that waits for all before it (afterAll: the link),
// which then runs in the first session once every command before it ended
// well.  A list that mixes DOS and native programs runs each stretch of DOS
// programs so and the native ones through the native runner.
#pragma once

#include <functional>
#include <span>
#include <vector>

#include "programs/dos_standby.h"
#include "programs/dosbox_setup.h"
#include "programs/machine.h"
#include "programs/program_runner.h"

namespace kaven::programs {

// For each command, whether its program is a DOS program: decided once for
// the list, with one look at each program.
std::vector<bool> DosProgramsOf(host::HostFiles& files, std::span<const Command> commands);

// Every command a DOS program.  The observer hears of each command in list
// order: starting(i) once the session has started it, output(i, ...) as its
// output file grows (DOS text, CR LF and code page 437, as the program
// wrote it), ended(i, status) with its exit code, 256 after an interrupt,
// -1 (after a message in its output) when it could not be run.  A signal
// that ends kaven ends the sessions, removes the private directory and then
// throws host::EndedBySignal.  standby, when it waits for this emulator and
// temporary root, is taken as the first session.
void RunDosList(const Machine& machine, std::span<const Command> commands,
                const RunOptions& options, RunObserver& observer, const DosRunOptions& dosOptions,
                DosStandby* standby = nullptr);

// Runs a stretch of native programs as a list of its own.
using NativeStretch = std::function<void(std::span<const Command>, RunObserver&)>;

// Stretches of DOS programs (dos[i], from DosProgramsOf) through RunDosList,
// the first of them with standby, stretches of native ones through
// runNative; a stretch starts only when everything before it ended and the
// observer wanted more.
void RunMixedList(const Machine& machine, std::span<const Command> commands,
                  const std::vector<bool>& dos, const RunOptions& options, RunObserver& observer,
                  const NativeStretch& runNative, const DosRunOptions& dosOptions,
                  DosStandby* standby = nullptr);

}  // namespace kaven::programs
