// The compilers' output, in list order also when several modules compile
// at once.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "builder/compile_phase.h"
#include "console/console.h"

namespace kaven {

// Each module is shown on a cleared screen under its "Module name: " line,
// in list order, as one compile after the other shows it: the module whose
// turn it is as soon as it starts, its output as it comes; the output of a
// module that runs before its turn is kept, and shown whole when its turn
// comes.  The first failed module shown is the last: a serial build would
// have stopped there.
class ModuleOutputs {
 public:
  ModuleOutputs(Console& con, const std::vector<PendingModule>& modules);

  void started(std::size_t i);
  void add(std::size_t i, std::string_view text);
  void ended(std::size_t i, bool failed);

 private:
  struct Kept {
    std::string text;
    bool started = false;
    bool shown = false;  // its name and what it wrote before are on the screen
    bool ended = false;
    bool failed = false;
  };
  // Shows every module whose turn has come.
  void advance();

  Console& con_;
  const std::vector<PendingModule>& modules_;
  std::vector<Kept> kept_;
  std::size_t next_ = 0;  // the module whose turn it is
  bool stopped_ = false;
};

// Output a child wrote into a pipe, shown as it would have appeared had the
// child written it itself: on standard output as it stands; on the page as
// a terminal shows it, a line written with LF alone ending at the start of
// the next one and a tab reaching the next of the stops every eight columns.
void ShowChildOutput(Console& con, std::string_view text);
std::string AsTerminalLines(std::string_view text);

}  // namespace kaven
