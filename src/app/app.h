// The run-wide state of one kaven program: the host it runs on, the runner
// of its child programs, the console, the DOS services with their shared
// error number, the settings, the live colours, the flags, the help pages,
// the program's directory and that of the data files.  Tests run as many of
// these side by side as they like.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"
#include "dos/files.h"
#include "host/host.h"
#include "programs/program_runner.h"
#include "records/config_record.h"
#include "records/project_data.h"

namespace kaven {

// The help file holds seven full screens of 80 x 25 cells.
inline constexpr int kHelpPageCells = 80 * 25;
inline constexpr int kHelpCells = 7 * kHelpPageCells;

// What the command line asks of the whole run.
struct RunOptions {
  bool quiet = false;        // /Q: no tune is played
  bool batch = false;        // /C (or /CO with a data file): one unattended build
  bool compileOnly = false;  // /CO: builds compile and do not link
  // How many modules a build compiles at once (/J n); 1 compiles one after
  // the other.
  int jobs = 1;
  // --data-dir: the host directory of the data files; empty: kaven's own.
  std::string dataDirectory;
};

struct App {
  App(host::Host& h, programs::ProgramRunner& runner)
      : host(h),
        programs(runner),
        console(h.display, h.keys, h.clock, h.speaker, h.out),
        dos(h.files, h.system) {}

  host::Host& host;
  programs::ProgramRunner& programs;
  Console console;
  Dos dos;

  ProjectData project;
  ConfigRecord config;

  RunOptions options;
  bool DataLoaded = false;
  bool HelpLoaded = false;
  std::string ProgramDirectory;
  // The directory of --data-dir as DOS text with its final separator;
  // empty without the option.
  std::string DataDirectory;
  // The host path of the source whose compile failed in the last build
  // that ran its tools; "" when none failed.  Alt+E hands it to the editor.
  std::string failedSource;

  // Cells 1 to 14000 are the seven help pages; cell 0 is not used.
  std::vector<std::uint16_t> HelpPages = std::vector<std::uint16_t>(kHelpCells + 1, 0);

  // The display size found at start-up, set again at the end.
  int startCols = 80;
  int startRows = 25;

  const ColorSet& colors() const { return config.colors; }
  // Where the data files are (the default one, those of the command line,
  // F2 and F3): the directory of --data-dir, else ProgramDirectory.  The
  // configuration and the help file are always in ProgramDirectory.
  const std::string& dataDirectory() const {
    return DataDirectory.empty() ? ProgramDirectory : DataDirectory;
  }
};

}  // namespace kaven
