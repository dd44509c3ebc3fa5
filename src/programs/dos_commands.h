// The commands of a DOS run named in DOS: the current directory, the
// programs and the path words of their tails, with aliases where DOS
// cannot name them; or why a command cannot run.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "programs/dos_aliases.h"
#include "programs/dosbox_setup.h"
#include "programs/machine.h"
#include "programs/program_runner.h"
#include "programs/session_script.h"

namespace kaven::programs {

// The line a DOS program that cannot run writes in its place.
std::string Refusal(const std::string& program, const std::string& problem);

// One command as the sessions run it, or why it cannot run.
struct Prepared {
  SessionCommand command;
  std::string refusal;  // the message, when it cannot run
};

class DosNaming : public DosReach {
 public:
  DosNaming(const Machine& machine, const WorkDirectory& work);

  const DosName& current() const { return hereDos_; }

  // Command index of the run in DOS names.  A command that may start at
  // once has its check asked now; one that waits, in mayStart.
  Prepared prepare(std::size_t index, const Command& command);
  // The refusal of a command that waited, now that it may start, or "".
  std::string mayStart(const Command& command);

  std::string problem(std::string_view pathWord) const override;

 private:
  host::HostFiles& files_;
  mutable DirectoryNames names_;  // read once for the run, asked by const problem() too
  DosAliases aliases_;
  DosHere here_;
  DosName hereDos_;
};

}  // namespace kaven::programs
