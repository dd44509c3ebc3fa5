/*
 * Runs one command to its end before starting the next, telling the observer of both.
 */
#include "host/process_runner.h"

namespace kaven::host {

void RunInTurn(ProcessRunner& runner, std::span<const Command> commands, BatchObserver& observer) {
  bool allWell = true;
  for (std::size_t i = 0; i < commands.size(); ++i) {
    if (commands[i].afterAll && !allWell) return;
    observer.starting(i);
    const int status = runner.run(commands[i].program, commands[i].arguments);
    // Once false, allWell stays false: statuses 1 then 0 still stop an afterAll command.
    allWell = allWell && status == 0;
    if (!observer.ended(i, status)) return;
  }
}

}  // namespace kaven::host
