// The real Linux file layer, processes and files by host path, and the
// program runner built on them, as kaven's entry point puts them together.
#pragma once

#include "host/files/posix_file_system.h"
#include "host/files/posix_host_files.h"
#include "host/processes/posix_processes.h"
#include "programs/host_runner.h"

namespace kaven::test {

struct RealPrograms {
  host::PosixFileSystem files;
  host::PosixProcesses processes;
  host::PosixHostFiles hostFiles;
  programs::Machine machine{processes, hostFiles, files};
  programs::HostProgramRunner programs{machine};
};

}  // namespace kaven::test
