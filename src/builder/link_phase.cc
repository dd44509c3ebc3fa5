// Writing the response file and running the linker on it.
#include "builder/link_phase.h"

#include <string>
#include <vector>

#include "app/run_program.h"
#include "builder/build_failure.h"
#include "builder/response_file.h"
#include "dos/dos_errors.h"
#include "dos/files.h"
#include "dos/open_new_file.h"

namespace kaven {
namespace {

// The first error of the file operations so far, once only.
void NoteError(const Dos& dos, int& first) {
  if (first == 0 && ErrorOccurred(dos)) first = LastError(dos);
}

constexpr int kRetryTicks = 4;

// The lines, each with its line end, then the close: the error that spoiled
// the file, or 0.  A failed close tells most (a file that could not be made
// has no handle to close: "Bad file number"); but a file whose writes
// failed is not complete either, even when the close went well, and the
// linker must not read it.
int WriteLines(Dos& dos, int handle, const std::vector<std::string>& lines) {
  int first = 0;
  for (const std::string& line : lines) {
    WriteString(dos, handle, line + std::string(kLineEnd));
    NoteError(dos, first);
  }
  CloseFile(dos, handle);
  return ErrorOccurred(dos) ? LastError(dos) : first;
}

}  // namespace

// Another build in this directory holds the file while its linker reads
// it: this one waits until it is done.  The file is made and opened in one
// step, so that no link put in its place meanwhile is followed.
int ResponseFileGuard::create(App& app, BuildReport& report) {
  bool told = false;
  for (;;) {
    const int handle = OpenNewFile(dos_, kResponseFile, lock_);
    if (LastError(dos_) != error_no::kLockingConflict) return handle;
    if (!told) report.waitingForResponseFile();
    told = waited_ = true;
    app.console.clock.waitTicks(kRetryTicks);
  }
}

int ResponseFileGuard::write(App& app, const BuildState& build, BuildReport& report) {
  const int handle = create(app, report);
  const int error = WriteLines(dos_, handle, ResponseFileLines(app.project, build.modules));
  keepFile_ = error != 0;
  return error;
}

void ResponseFileGuard::hold(App& app, BuildReport& report) {
  if (const int handle = create(app, report); handle >= 0) CloseFile(dos_, handle);
}

void ResponseFileGuard::remove() {
  if (lock_ >= 0 && keepFile_) ReleaseLock(dos_, lock_);
  else if (lock_ >= 0) RemoveLockedFile(dos_, lock_);
  lock_ = -1;
  keepFile_ = false;
}

programs::Command LinkCommand(const ProjectData& project, const BuildState& build) {
  programs::Command link{build.linkerPrefix + "LINK.EXE", {{"@" + std::string(kResponseFile)}}};
  link.afterAll = true;
  link.dosCheck = [lines =
                       ResponseFileLines(project, build.modules)](const programs::DosReach& reach) {
    return ResponseFileProblem(lines, reach);
  };
  return link;
}

BuildResult EndLink(BuildReport& report, int status, bool interrupted) {
  if (interrupted) return Abort(report, "");
  if (status == 0) return BuildResult::Built;
  return Fail(report, {BuildFailure::Kind::LinkFailed, ""});
}

namespace {

// The linker as a run of its own: told to the report as it starts and
// writes; its status, and whether kaven was interrupted meanwhile.
class LinkRun : public programs::RunObserver {
 public:
  LinkRun(BuildReport& report, host::ChildText kind) : report_(report), kind_(kind) {}
  void starting(std::size_t) override { report_.linkStarted(); }
  void output(std::size_t, std::string_view text) override { report_.output(text, kind_); }
  bool ended(std::size_t, int status) override {
    status_ = status;
    return true;
  }
  void interrupted() override { interrupted_ = true; }
  int status() const { return status_; }
  bool wasInterrupted() const { return interrupted_; }

 private:
  BuildReport& report_;
  host::ChildText kind_;
  int status_ = programs::child_status::kNotStarted;
  bool interrupted_ = false;
};

}  // namespace

// A file that could not be written stays on disk, as it was written, for
// the user to look at.
BuildResult LinkProgram(App& app, const BuildState& build, BuildReport& report) {
  ResponseFileGuard responseFile(app.dos);
  if (const int error = responseFile.write(app, build, report); error != 0)
    return Fail(report, {BuildFailure::Kind::ResponseFileUnwritten, ErrorMessage(error)});
  const programs::Command link = LinkCommand(app.project, build);
  LinkRun run(report, IsDosCommand(app, link) ? host::ChildText::Dos : host::ChildText::Native);
  RunPrograms(app, std::span(&link, 1), {}, run);
  responseFile.remove();
  return EndLink(report, run.status(), run.wasInterrupted());
}

}  // namespace kaven
