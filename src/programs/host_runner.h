// The program runner of the real machine: native programs as host
// processes, DOS programs in DOSBox sessions, told apart by their files.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "programs/dos_standby.h"
#include "programs/dosbox_setup.h"
#include "programs/machine.h"
#include "programs/program_runner.h"

namespace kaven::programs {

// A program path that is not absolute is taken from the current directory.
// DOS programs run in DOSBox, decided once for a list (one look at each
// program): stretches of them in sessions of their own, the native ones
// between them through pipes of their own when they may run side by side
// or their output is kept apart, else one at a time, each writing on
// kaven's standard output itself.  A lone DOS program's output reaches
// kaven's standard output as the terminal shows it.  Readied for a DOS
// program, it keeps a DOSBox session waiting for the next list.
class HostProgramRunner : public ProgramRunner {
 public:
  explicit HostProgramRunner(const Machine& machine, DosRunOptions dosOptions = {})
      : machine_(machine), dosOptions_(std::move(dosOptions)) {}

  int run(const Command& command) override;
  void runList(std::span<const Command> commands, const RunOptions& options,
               RunObserver& observer) override;
  void prepareFor(const std::string& program) override;
  std::string findProgram(std::string_view name) override;
  std::optional<std::string> environmentValue(std::string_view name) override;
  bool isDosProgram(const std::string& program) override;

 private:
  std::string absolute(const std::string& program);
  Command absolute(const Command& command);

  Machine machine_;
  DosRunOptions dosOptions_;
  std::unique_ptr<DosStandby> standby_;
};

}  // namespace kaven::programs
