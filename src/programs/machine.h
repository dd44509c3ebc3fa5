// What the programs layer reaches of the machine: processes, files by host
// path, and the DOS file layer that turns a DOS path into a host path.
#pragma once

#include "host/file_system.h"
#include "host/host_files.h"
#include "host/processes.h"

namespace kaven::programs {

struct Machine {
  host::Processes& processes;
  host::HostFiles& files;
  host::FileSystem& dos;
};

}  // namespace kaven::programs
