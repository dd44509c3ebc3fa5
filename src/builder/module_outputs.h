// The compilers' output when several modules compile at once.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "builder/compile_phase.h"
#include "console/console.h"

namespace kaven {

// Each module's output is kept until every module before it in the list
// has been shown; then the module is shown whole, on a cleared screen under
// its "Module name: " line, as one compile after the other shows it.  The
// first failed module shown is the last: a serial build would have stopped
// there.
class ModuleOutputs {
 public:
  ModuleOutputs(Console& con, const std::vector<PendingModule>& modules);

  void add(std::size_t i, std::string_view text);
  // Module i ended; shows every module whose turn has come.
  void ended(std::size_t i, bool failed);

 private:
  struct Kept {
    std::string text;
    bool ended = false;
    bool failed = false;
  };

  Console& con_;
  const std::vector<PendingModule>& modules_;
  std::vector<Kept> kept_;
  std::size_t next_ = 0;  // the module whose turn it is
  bool stopped_ = false;
};

// Output a child wrote into a pipe, shown as it would have appeared had the
// child written it itself: on standard output as it stands; on the page
// with each line written with LF alone ending at the start of the next one,
// as a terminal ends it.
void ShowChildOutput(Console& con, std::string_view text);
std::string AsTerminalLines(std::string_view text);

}  // namespace kaven
