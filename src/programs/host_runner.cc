/*
 * Sends each command either to the host as a native process or to DOSBox, after making its program
 * path absolute. run() handles one command and returns its status, while runList() leaves the
 * splitting of a mixed list to RunMixedList() and supplies the way native stretches are run.
 * prepareFor() may start a DOSBox session early and keep it in standby_; the next runList() takes
 * it out, so it serves one list at most.
 */
#include "programs/host_runner.h"

#include <vector>

#include "programs/dos_program.h"
#include "programs/dos_run.h"
#include "programs/dosbox_texts.h"
#include "programs/native_runs.h"
#include "programs/program_search.h"

namespace kaven::programs {
namespace {

// Writes a lone DOS program's output on kaven's standard output, and keeps
// its status.
class LoneRun : public RunObserver {
 public:
  explicit LoneRun(host::Processes& processes)
      : processes_(processes), utf8_(processes.localeIsUtf8()) {}
  void starting(std::size_t) override {}
  void output(std::size_t, std::string_view text) override {
    processes_.writeStandardOutput(HostText(text, utf8_));
  }
  bool ended(std::size_t, int status) override {
    status_ = status;
    return true;
  }
  void interrupted() override {}
  int status() const { return status_; }

 private:
  host::Processes& processes_;
  bool utf8_;
  // This is what run() returns if the DOS run finishes without ever calling ended().
  int status_ = child_status::kNotStarted;
};

}  // namespace

// With "/home/u" as the current directory, "bin/cc" becomes "/home/u/bin/cc". An empty program
// stays empty, and a relative one stays relative when the current directory cannot be told.
std::string HostProgramRunner::absolute(const std::string& program) {
  if (program.empty() || program.starts_with('/')) return program;
  const std::string here = machine_.files.currentDirectory();
  return here.empty() ? program : here + "/" + program;
}

Command HostProgramRunner::absolute(const Command& command) {
  Command copy = command;
  copy.program = absolute(command.program);
  return copy;
}

int HostProgramRunner::run(const Command& given) {
  // A NUL byte would end the path early wherever it is used as a C string, and another file could
  // be meant, so nothing is started.
  if (given.program.find('\0') != std::string::npos) return child_status::kNotStarted;
  Command command = absolute(given);
  command.afterAll = false;  // nothing comes before a lone command
  if (!IsDosProgram(machine_.files, command.program))
    return RunNativeAlone(machine_.processes, command).status;
  LoneRun lone(machine_.processes);
  RunDosList(machine_, std::span<const Command>(&command, 1), RunOptions{}, lone, dosOptions_);
  return lone.status();
}

void HostProgramRunner::runList(std::span<const Command> given, const RunOptions& options,
                                RunObserver& observer) {
  std::vector<Command> commands;
  commands.reserve(given.size());
  for (const Command& command : given) commands.push_back(absolute(command));
  // Even with one job, output that must be kept apart takes the piped way, since a command run in
  // turn writes straight to kaven's standard output.
  const auto runNative = [&](std::span<const Command> part, RunObserver& partObserver) {
    if (options.jobs > 1 || options.keepOutputApart) {
      RunSideBySide(machine_.processes, part, options.jobs, partObserver);
      return;
    }
    // An interrupt between two commands is kept for the next one's wait.
    host::ChildScope scope(machine_.processes);
    RunInTurn(part, partObserver, [this](const Command& command) {
      return RunNativeAlone(machine_.processes, command);
    });
  };
  // A session started ahead serves one run.
  std::unique_ptr<DosStandby> standby = std::move(standby_);
  // standby is null when nothing was prepared. As a local it outlives this call, so the session's
  // directory is there for the whole run and is removed on return.
  RunMixedList(machine_, commands, DosProgramsOf(machine_.files, commands), options, observer,
               runNative, dosOptions_, standby.get());
}

void HostProgramRunner::prepareFor(const std::string& given) {
  const std::string program = absolute(given);
  // For a native program both strings are empty, which no session kept here was started with, so a
  // waiting one is ended below.
  const std::string dosbox =
      IsDosProgram(machine_.files, program) ? DosboxFor(machine_, dosOptions_) : "";
  const std::string root = dosbox.empty() ? "" : TempRoot(machine_, dosOptions_);
  // One that could not start, or ended of itself, is not started again
  // before the next list: its list starts sessions of its own.
  if (standby_ && standby_->suits(dosbox, root)) return;
  // The old session is ended and its directory removed before the new one starts, so that two
  // never wait at once.
  standby_.reset();
  if (!dosbox.empty()) standby_ = std::make_unique<DosStandby>(machine_, dosbox, root);
}

std::string HostProgramRunner::findProgram(std::string_view name) {
  return FindProgram(machine_.files, environmentValue("PATH"), name);
}

std::optional<std::string> HostProgramRunner::environmentValue(std::string_view name) {
  return machine_.processes.environmentValue(name);
}

bool HostProgramRunner::isDosProgram(const std::string& program) {
  return IsDosProgram(machine_.files, absolute(program));
}

}  // namespace kaven::programs
