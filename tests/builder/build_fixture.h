// A build on the headless host in a fresh current directory, with the real
// file layer and stand-ins for BC.EXE and LINK.EXE that run in-process.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/program_end.h"
#include "builder/build_project.h"
#include "console/screen.h"
#include "dos/files.h"
#include "frontend/build_outcome.h"
#include "host/files/posix_file_system.h"
#include "support/fake_runner.h"
#include "support/faulty_file_system.h"
#include "support/headless_app.h"
#include "support/report_log.h"
#include "support/temp_dir.h"
#include "support/test_console.h"

namespace kaven::test {

// The compiler and the linker.  Every run is noted; a compiler run gives the
// status of the first rule whose text occurs in its arguments (0 without
// one) and, with status 0, writes the object file the real compiler would:
// the module's name after its last "\", cut at a switch or ";", less an
// upper-case ".BAS", plus ".OBJ", in the current directory.  A linker run
// keeps the response file it was given.
class FakeTools : public FakeRunner {
 public:
  std::vector<std::pair<std::string, int>> compileRules;
  int linkStatus = 0;
  std::string responseFile;  // its bytes as the linker read them
  bool responseFileWasLink = false;

  FakeTools() {
    answer = [this](const Run& run) {
      if (run.tool() == "LINK.EXE") return Link(run.arguments);
      const int status = CompileStatus(run.arguments);
      if (status == 0) std::ofstream(ObjectName(run.arguments)) << "object\n";
      return status;
    };
  }

  std::vector<std::string> Compiled() const { return ArgumentsOf("BC.EXE"); }
  std::vector<std::string> Linked() const { return ArgumentsOf("LINK.EXE"); }

 private:
  int CompileStatus(std::string_view arguments) const {
    for (const auto& [text, status] : compileRules)
      if (arguments.find(text) != std::string_view::npos) return status;
    return 0;
  }
  int Link(std::string_view arguments) {
    const std::filesystem::path file(std::string(arguments.substr(1)));
    responseFileWasLink = std::filesystem::is_symlink(file);
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    responseFile = bytes.str();
    return linkStatus;
  }
  static std::string ObjectName(std::string module) {
    module = module.substr(module.find_last_of('\\') + 1);
    module = module.substr(0, module.find_first_of("/;"));
    if (const auto extension = module.rfind(".BAS"); extension != std::string::npos)
      module.resize(extension);
    return module + ".OBJ";
  }
  std::vector<std::string> ArgumentsOf(const std::string& tool) const {
    std::vector<std::string> found;
    for (const Run& r : runs)
      if (r.tool() == tool) found.push_back(r.arguments);
    return found;
  }
};

// The current directory is a fresh one holding TOOLS\BC.EXE,
// TOOLS\LINK.EXE and SRC\PROG.BAS, and the settings name them.  The real
// file layer fails where a test asks it to.
struct BuildFixture : ::testing::Test {
  TempDir dir;
  ChangeDir here{dir.path()};
  host::PosixFileSystem disk;
  FaultyFileSystem files{disk};
  FakeTools tools;
  HeadlessApp h{files, tools};
  App& app = h.app;
  Console& con = h.app.console;
  // How the last build ended, and what builds told; the signal it ended
  // kaven with, if any.
  BuildResult result = BuildResult::Refused;
  int endSignal = 0;
  test::ReportLog log;

  BuildFixture() {
    dir.write("TOOLS/BC.EXE", "");
    dir.write("TOOLS/LINK.EXE", "");
    dir.write("SRC/PROG.BAS", "PRINT\r\n");
    Set(CompilerPath, "TOOLS");
    Set(LinkerPath, "TOOLS");
    Set(SourcePath, "SRC");
    Set(SourceFile, "PROG");
    Set(ExeName, "PROG.EXE");
  }

  void Set(int setting, std::string_view value) { app.project[setting].assign(value); }
  // The main screen is up, as when Tab builds: kaven's full screen.
  void OnMainScreen() {
    if (!con.fullScreen) SetTextMode(con, 80, 25);
  }
  // Runs a build, or part of one, as the front end does in the run's mode,
  // noting what it tells: the exit code it ended kaven with, 0 when it
  // returned.
  int Decide(const BuildSteps& steps) {
    try {
      BuildAndDecide(app, [&](BuildReport& report) {
        log.inner = &report;
        result = steps(log);
        log.inner = nullptr;
        return result;
      });
    } catch (const ProgramEnd& end) {
      endSignal = end.signal;
      return end.exitCode;
    }
    return 0;
  }
  BuildResult WholeBuild(BuildReport& report) { return BuildProject(app, report); }
  void Build() {
    Decide([this](BuildReport& report) { return WholeBuild(report); });
  }
  // Runs a build, or part of one, unattended, on the shell's screen as batch
  // mode does.
  int Batch(const BuildSteps& steps) {
    if (con.fullScreen) SetTextMode(con, 80, 25);  // the shell's own mode again
    app.options.batch = true;
    return Decide(steps);
  }
  int BatchBuild() {
    return Batch([this](BuildReport& report) { return WholeBuild(report); });
  }
  std::string Output() const { return h.out.text; }
  bool ArchiveSet(std::string_view name) {
    return (GetAttributes(app.dos, name) & host::attribute::kArchive) != 0;
  }
};

}  // namespace kaven::test
