// A build told unattended, in batch mode.
#pragma once

#include "builder/build_screens.h"

namespace kaven {

// Each failure is told by the lines on standard output that a log keeps
// (some by none); a wait for another build's response file goes untold.
class BatchReport : public BuildScreens {
 public:
  using BuildScreens::BuildScreens;

  void waitingForResponseFile() override {}
  void failed(const BuildFailure& failure) override;
};

}  // namespace kaven
