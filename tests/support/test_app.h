// A whole kaven program on the headless host, with its program directory
// in a fresh temporary directory and the real Linux file layer and runner.
#pragma once

#include <string>

#include "support/headless_app.h"
#include "support/real_programs.h"
#include "support/temp_dir.h"
#include "support/test_console.h"

namespace kaven::test {

struct TestApp : RealPrograms, HeadlessApp {
  TempDir dir;

  TestApp() : HeadlessApp(files, programs) {
    system.path = dir.dos() + "kaven";
    app.ProgramDirectory = dir.dos();
  }
  Console& con() { return app.console; }
};

}  // namespace kaven::test
