/*
 * Writes a small shell script into a scratch directory, runs the program through it with the real
 * runner, and reads back the output file before the directory goes away.
 */
#include "support/captured_run.h"

#include "support/real_programs.h"
#include "support/temp_dir.h"

namespace kaven::test {

CapturedRun RunIn(const std::filesystem::path& workDir, std::string_view program,
                  std::string_view arguments) {
  const TempDir scratch;
  const std::string output = (scratch.path() / "output").string();
  const std::string wrapper = (scratch.path() / "run.sh").string();
  // A failed cd ends with 99 before the program starts; input from /dev/null keeps it from waiting
  // for a terminal.
  scratch.write("run.sh", "cd '" + workDir.string() + "' || exit 99\n\"$@\" > '" + output +
                              "' 2>&1 < /dev/null\n");
  RealPrograms real;
  CapturedRun run;
  run.status =
      real.programs.run({"/bin/sh", programs::WordsOfText(wrapper + " " + std::string(program) +
                                                          " " + std::string(arguments))});
  run.output = scratch.read("output");
  return run;
}

}  // namespace kaven::test
