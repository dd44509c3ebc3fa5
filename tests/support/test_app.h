// A whole kaven program on the headless host, with its program directory
// in a fresh temporary directory and the real Linux file layer and runner.
#pragma once

#include <string>

#include "host/files/posix_file_system.h"
#include "host/programs/posix_process_runner.h"
#include "support/headless_app.h"
#include "support/temp_dir.h"
#include "support/test_console.h"

namespace kaven::test {

struct RealFilesAndPrograms {
  host::PosixFileSystem files;
  host::PosixProcessRunner programs;
};

struct TestApp : RealFilesAndPrograms, HeadlessApp {
  TempDir dir;

  TestApp() : HeadlessApp(files, programs) {
    system.path = dir.dos() + "kaven";
    app.ProgramDirectory = dir.dos();
  }
  Console& con() { return app.console; }
};

}  // namespace kaven::test
