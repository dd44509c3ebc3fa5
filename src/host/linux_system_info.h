// The facts of the running system on Linux.
#pragma once

#include <string>

#include "host/system_info.h"

namespace kaven::host {

class LinuxSystemInfo : public SystemInfo {
 public:
  // kaven stands in for DOS 6.22, the last of the line.
  static constexpr int kDosVersion = 622;

  int dosVersion() override { return kDosVersion; }
  // The executable as the kernel reports it, with the drive in front:
  // "C:/work/main/build/kaven".  Empty when the kernel does not say.
  std::string programPath() override;
};

}  // namespace kaven::host
