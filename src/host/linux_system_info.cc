#include "host/linux_system_info.h"

#include <unistd.h>

#include "host/file_system.h"

namespace kaven::host {

std::string LinuxSystemInfo::programPath() {
  std::string path(4096, '\0');
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
  if (length <= 0 || static_cast<size_t>(length) >= path.size()) return {};
  path.resize(static_cast<size_t>(length));
  return std::string(1, kDrive) + ":" + path;
}

}  // namespace kaven::host
