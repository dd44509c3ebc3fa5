// The host file layer: DOS file specifications on a Linux file system.
//
// Everything above src/host/ reaches files only through this interface, so
// that tests can put a failing disk in its place.
#pragma once

#include <string>
#include <string_view>

namespace kaven::host {

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // The host path that a DOS path names at this moment: both separators,
  // drive letters, names found case-insensitively one component at a time.
  virtual std::string hostPath(std::string_view dosPath) = 0;
};

}  // namespace kaven::host
