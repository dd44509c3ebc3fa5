// A DOSBox session started ahead of the run that will take it: past its
// start-up, it waits at its gate, blocked and using no processor, until a
// run hands it its first command.  Runs of an interactive build are
// started so, the slow start of DOSBox paid while the user still types.
#pragma once

#include <string>

#include "programs/dosbox_setup.h"
#include "programs/machine.h"

namespace kaven::programs {

class DosStandby {
 public:
  // DOSBox (dosbox) in a private directory of its own below root, kept past
  // the scopes of children; it ends should kaven end.
  DosStandby(const Machine& machine, std::string dosbox, std::string root);
  // Ends the session if it still runs (a run that took it ends it), and
  // removes its directory.
  ~DosStandby();
  DosStandby(const DosStandby&) = delete;
  DosStandby& operator=(const DosStandby&) = delete;

  // Whether it was started for runs with this emulator and this root.
  bool suits(const std::string& dosbox, const std::string& root) const {
    return dosbox == dosbox_ && root == root_;
  }
  // Whether it suits, and still waits for a run.
  bool waitsFor(const std::string& dosbox, const std::string& root);
  // Hands the session to a run, as session 0 of the private directory;
  // the child, which the run then ends.
  int take();
  const WorkDirectory& work() const { return work_; }

 private:
  Machine machine_;
  std::string dosbox_;
  std::string root_;
  WorkDirectory work_;
  int child_ = -1;
  bool taken_ = false;
};

}  // namespace kaven::programs
