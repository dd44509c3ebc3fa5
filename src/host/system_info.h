// Facts about the running program and its system.
#pragma once

#include <string>

namespace kaven::host {

class SystemInfo {
 public:
  virtual ~SystemInfo() = default;
  // Major version x 100 + minor version of the DOS that kaven stands in for.
  virtual int dosVersion() = 0;
  // The running program's full name as DOS text (both separators allowed).
  virtual std::string programPath() = 0;
};

}  // namespace kaven::host
