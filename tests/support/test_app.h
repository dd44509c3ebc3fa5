// A whole kaven program on the headless host, with its program directory
// in a fresh temporary directory and the real Linux file layer.
#pragma once

#include <string>

#include "host/headless.h"
#include "host/host.h"
#include "host/posix_file_system.h"
#include "host/posix_process_runner.h"
#include "shell/app.h"
#include "support/temp_dir.h"
#include "support/test_console.h"

namespace kaven::test {

struct TestApp {
  TempDir dir;
  host::HeadlessDisplay display;
  host::HeadlessKeys keys;
  host::FakeClock clock;
  host::RecordingSpeaker speaker;
  host::CapturedOutput out;
  host::FixedSystem system;
  host::PosixFileSystem files;
  host::PosixProcessRunner programs;
  host::Host host{display, keys, clock, speaker, out, system, files, programs};
  App app{host};

  TestApp() {
    system.path = dir.dos() + "kaven";
    app.ProgramDirectory = dir.dos();
  }
  Console& con() { return app.console; }
};

}  // namespace kaven::test
