// The compilers' output, in list order also when several modules compile
// at once.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "builder/build_report.h"
#include "builder/compile_phase.h"

namespace kaven {

// Each module is told to the report in list order, as one compile after the
// other tells it: the module whose turn it is as soon as it starts, its
// output as it comes; the output of a module that runs before its turn is
// kept, and told whole when its turn comes.  The first failed module told is
// the last: a serial build would have stopped there.
class ModuleOutputs {
 public:
  ModuleOutputs(BuildReport& report, const std::vector<PendingModule>& modules);

  void started(std::size_t i);
  void add(std::size_t i, std::string_view text, host::ChildText kind);
  void ended(std::size_t i, bool failed);

 private:
  struct Kept {
    std::string text;
    host::ChildText kind = host::ChildText::Native;
    bool started = false;
    bool shown = false;  // it and what it wrote before are told
    bool ended = false;
    bool failed = false;
  };
  // Tells of every module whose turn has come.
  void advance();

  BuildReport& report_;
  const std::vector<PendingModule>& modules_;
  std::vector<Kept> kept_;
  std::size_t next_ = 0;  // the module whose turn it is
  bool stopped_ = false;
};

}  // namespace kaven
