// Starting child programs on the host.
#pragma once

namespace kaven::host {

class ProcessRunner {
 public:
  virtual ~ProcessRunner() = default;
};

}  // namespace kaven::host
