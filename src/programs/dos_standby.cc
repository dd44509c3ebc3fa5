/*
 * Starts one DOSBox session in a private directory and holds it until a run takes it or the object
 * is destroyed, whichever comes first.
 */
#include "programs/dos_standby.h"

#include <chrono>

namespace kaven::programs {
namespace {

// A killed DOSBox is gone at once; this many waits make sure of it.
constexpr int kWaitsForTheEnd = 50;
constexpr std::chrono::milliseconds kWaitForTheEnd{20};

}  // namespace

// work_ is built from root_ because the parameter root has already been moved from, so root_ must
// stay declared before work_.
DosStandby::DosStandby(const Machine& machine, std::string dosbox, std::string root)
    : machine_(machine),
      dosbox_(std::move(dosbox)),
      root_(std::move(root)),
      work_(machine.files, root_) {
  // Without a private directory nothing is started, and child_ stays -1, which waitsFor() and the
  // destructor both check.
  if (work_.ok()) child_ = StartSession(machine_, work_, dosbox_, 0, true).child;
}

DosStandby::~DosStandby() {
  host::Processes& processes = machine_.processes;
  if (child_ < 0 || !processes.running(child_)) return;
  processes.signal(child_, host::ChildSignal::Kill);
  // The 50 waits of 20 ms hold the destructor up for about a second at most; work_ removes the
  // directory only after this body.
  for (int n = 0; n < kWaitsForTheEnd && processes.running(child_); ++n)
    processes.wait(kWaitForTheEnd);
}

bool DosStandby::waitsFor(const std::string& dosbox, const std::string& root) {
  return !taken_ && child_ >= 0 && suits(dosbox, root) && machine_.processes.running(child_);
}

int DosStandby::take() {
  taken_ = true;
  return child_;
}

}  // namespace kaven::programs
