// Ending the program from anywhere (a finished batch build, a refused
// command line): thrown, and caught where the run began, so that the
// terminal is put back on the way out.
#pragma once

namespace kaven {

struct ProgramEnd {
  int exitCode;
  // When not 0: the program ends by this signal instead, once the terminal
  // is put back, as a program that was interrupted does.
  int signal = 0;
};

}  // namespace kaven
