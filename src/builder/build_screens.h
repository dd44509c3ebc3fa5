// The screens of a build on the console, as both reports show them.
#pragma once

#include <string>
#include <string_view>

#include "builder/build_report.h"
#include "console/console.h"

namespace kaven {

// The cursor shows while the tools run; each module's compile is shown on a
// cleared screen under its "Module name: " line, and the link on a cleared
// screen of its own; what the tools write into pipes goes below.  The
// terminal's title tells which compile of how many runs ("kaven 3/8
// UTIL.BAS"), then "kaven linking", until the build ends.
class BuildScreens : public BuildReport {
 public:
  explicit BuildScreens(Console& con) : con_(con) {}

  void toolsStarting() override;
  void moduleStarted(const ModuleTurn& turn) override;
  void output(std::string_view text, host::ChildText kind) override;
  void linkStarted() override;
  void ended(BuildResult result) override;

 protected:
  Console& con_;
};

// Output a child wrote into a pipe, shown as it would have appeared had the
// child written it itself: on standard output as the output of its kind of
// program; on the page as a terminal shows it, a line written with LF alone
// ending at the start of the next one and a tab reaching the next of the
// stops every eight columns.
void ShowChildOutput(Console& con, std::string_view text, host::ChildText kind);
std::string AsTerminalLines(std::string_view text);

// The terminal's title while a module compiles: "kaven 3/8 UTIL.BAS", the
// module's name without its directory, upper-cased.
std::string CompileTitle(const ModuleTurn& turn);

}  // namespace kaven
