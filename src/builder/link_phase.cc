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
#include "dos/dos_errors.h"
#include "dos/files.h"
#include "dos/open_new_file.h"

namespace kaven {
namespace {

// The first error of the file operations so far, once only.
void NoteError(const Dos& dos, int& first) {
  if (first == 0 && ErrorOccurred(dos)) first = LastError(dos);
}

// The response file of one link: made anew under its lock, and deleted
// with the lock when the link is over, also when the run is cut short (a
// failed batch build, kaven ended by a signal while the linker runs).
class ResponseFile {
 public:
  explicit ResponseFile(Dos& dos) : dos_(dos) {}
  ~ResponseFile() { remove(); }
  ResponseFile(const ResponseFile&) = delete;
  ResponseFile& operator=(const ResponseFile&) = delete;

  // Waits while another build in this directory holds the file: its linker
  // is reading it.
  int create(App& app) {
    bool told = false;
    for (;;) {
      const int handle = OpenNewFile(dos_, kResponseFile, lock_);
      if (LastError(dos_) != error_no::kLockingConflict) return handle;
      if (!told && !app.BatchMode) ShowStatus(app, kWaitingText);
      told = true;
      app.console.clock.waitTicks(kRetryTicks);
    }
  }
  void remove() {
    if (lock_ >= 0) RemoveLockedFile(dos_, lock_);
    lock_ = -1;
  }
  // Leaves the file on disk, for the user to look at.
  void keep() {
    if (lock_ >= 0) ReleaseLock(dos_, lock_);
    lock_ = -1;
  }

 private:
  static constexpr std::string_view kWaitingText =
      "Waiting for the link of another build in this directory";
  static constexpr int kRetryTicks = 4;

  Dos& dos_;
  int lock_ = -1;
};

// Gives the error that spoiled the file, or 0.  The file is made and opened
// in one step, so that no link put in its place meanwhile is followed.  A
// failed close tells most (a file that could not be made has no handle to
// close: "Bad file number"); but a file whose writes failed is not complete
// either, even when the close went well, and the linker must not read it.
int WriteResponseFile(App& app, ResponseFile& file, const std::vector<std::string>& lines) {
  Dos& dos = app.dos;
  int first = 0;
  const int handle = file.create(app);
  NoteError(dos, first);
  for (const std::string& line : lines) {
    WriteString(dos, handle, line + std::string(kLineEnd));
    NoteError(dos, first);
  }
  CloseFile(dos, handle);
  return ErrorOccurred(dos) ? LastError(dos) : first;
}

// The file stays on disk, as it was written, for the user to look at.
void ReportUnwritten(App& app, int error) {
  if (app.BatchMode) {
    WriteLine(app.console, ErrorMessage(error));
    EndFailedBatch();
  }
  StatusMessage(app, "ERROR: " + ErrorMessage(error) + " - press any key");
  DrawMainScreen(app);
}

}  // namespace

void LinkProgram(App& app, const BuildState& build, int& finish) {
  ResponseFile file(app.dos);
  if (const int error = WriteResponseFile(app, file, ResponseFileLines(app.project, build.modules));
      error != 0) {
    file.keep();
    ReportUnwritten(app, error);
    return;
  }
  ClearScreen(app.console);
  finish = -1;
  const int status =
      RunProgram(app, build.linkerPrefix + "LINK.EXE @" + std::string(kResponseFile));
  file.remove();  // a failure to delete is of no consequence
  if (status == 0) return;
  if (app.BatchMode) EndFailedBatch();
  StatusMessage(app, "Errors were detected while linking - press any key");
  DrawMainScreen(app);
  finish = 0;
}

}  // namespace kaven
