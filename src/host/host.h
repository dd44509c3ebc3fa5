// What the run-wide App reaches of the machine it runs on, in one bundle.
// The terminal program and each test build their own.  Child processes and
// files by host path are the programs layer's (processes.h, host_files.h).
#pragma once

#include "host/clock.h"
#include "host/display.h"
#include "host/file_system.h"
#include "host/key_source.h"
#include "host/speaker.h"
#include "host/system_info.h"
#include "host/text_output.h"

namespace kaven::host {

struct Host {
  Display& display;
  KeySource& keys;
  Clock& clock;
  Speaker& speaker;
  TextOutput& out;
  SystemInfo& system;
  FileSystem& files;
};

}  // namespace kaven::host
