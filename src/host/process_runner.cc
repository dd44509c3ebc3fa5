#include "host/process_runner.h"

namespace kaven::host {

void RunInTurn(ProcessRunner& runner, std::span<const Command> commands, BatchObserver& observer) {
  for (std::size_t i = 0; i < commands.size(); ++i) {
    observer.starting(i);
    if (!observer.ended(i, runner.run(commands[i].program, commands[i].arguments))) return;
  }
}

}  // namespace kaven::host
