#include "support/captured_run.h"

#include "host/programs/posix_process_runner.h"
#include "support/temp_dir.h"

namespace kaven::test {

CapturedRun RunIn(const std::filesystem::path& workDir, std::string_view program,
                  std::string_view arguments) {
  const TempDir scratch;
  const std::string output = (scratch.path() / "output").string();
  const std::string wrapper = (scratch.path() / "run.sh").string();
  scratch.write("run.sh", "cd '" + workDir.string() + "' || exit 99\n\"$@\" > '" + output +
                              "' 2>&1 < /dev/null\n");
  host::PosixProcessRunner runner;
  CapturedRun run;
  run.status =
      runner.run("/bin/sh", wrapper + " " + std::string(program) + " " + std::string(arguments));
  run.output = scratch.read("output");
  return run;
}

}  // namespace kaven::test
