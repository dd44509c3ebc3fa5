// Writing the response file and running the linker on it.
#include "builder/link_phase.h"

#include <string>
#include <vector>

#include "app/main_screen.h"
#include "app/messages.h"
#include "app/run_program.h"
#include "builder/build_failure.h"
#include "builder/response_file.h"
#include "console/screen.h"
#include "dos/files.h"
#include "dos/open_new_file.h"

namespace kaven {
namespace {

// The first error of the file operations so far, once only.
void NoteError(const Dos& dos, int& first) {
  if (first == 0 && ErrorOccurred(dos)) first = LastError(dos);
}

// Gives the error that spoiled the file, or 0.  The file is made and opened
// in one step, so that no link put in its place meanwhile is followed.  A
// failed close tells most (a file that could not be made has no handle to
// close: "Bad file number"); but a file whose writes failed is not complete
// either, even when the close went well, and the linker must not read it.
int WriteLines(Dos& dos, const std::vector<std::string>& lines) {
  int first = 0;
  const int handle = OpenNewFile(dos, kResponseFile);
  NoteError(dos, first);
  for (const std::string& line : lines) {
    WriteString(dos, handle, line + std::string(kLineEnd));
    NoteError(dos, first);
  }
  CloseFile(dos, handle);
  return ErrorOccurred(dos) ? LastError(dos) : first;
}

}  // namespace

// The file stays on disk, as it was written, for the user to look at.
void ReportUnwritten(App& app, int error) {
  if (app.BatchMode) {
    WriteLine(app.console, ErrorMessage(error));
    EndFailedBatch();
  }
  StatusMessage(app, "ERROR: " + ErrorMessage(error) + " - press any key");
  DrawMainScreen(app);
}

int WriteResponseFile(App& app, const BuildState& build) {
  return WriteLines(app.dos, ResponseFileLines(app.project, build.modules));
}

std::string LinkCommand(const BuildState& build) {
  return build.linkerPrefix + "LINK.EXE @" + std::string(kResponseFile);
}

ResponseFileGuard::~ResponseFileGuard() {
  DeleteFiles(dos_, kResponseFile);  // a failure to delete is of no consequence
}

void EndLink(App& app, int status, int& finish) {
  if (status == 0) return;
  if (app.BatchMode) EndFailedBatch();
  StatusMessage(app, "Errors were detected while linking - press any key");
  DrawMainScreen(app);
  finish = 0;
}

void LinkProgram(App& app, const BuildState& build, int& finish) {
  if (const int error = WriteResponseFile(app, build); error != 0) {
    ReportUnwritten(app, error);
    return;
  }
  int status = 0;
  {
    const ResponseFileGuard written(app.dos);
    ClearScreen(app.console);
    finish = -1;
    status = RunProgram(app, LinkCommand(build));
  }
  EndLink(app, status, finish);
}

}  // namespace kaven
