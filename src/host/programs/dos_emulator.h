// The pieces of a DOSBox run on the host: the private directory, the
// emulator started unseen in its own process group, and the files read and
// written in between.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "host/programs/dos_program.h"
#include "host/programs/program_paths.h"

namespace kaven::host {

// The private directory of one batch, named KV and six more characters so
// that DOS can name it; removed with its files (and aliases) afterwards.
class WorkDirectory {
 public:
  explicit WorkDirectory(const std::string& root);
  ~WorkDirectory();
  WorkDirectory(const WorkDirectory&) = delete;
  WorkDirectory& operator=(const WorkDirectory&) = delete;

  bool ok() const { return !path_.empty(); }
  const std::filesystem::path& path() const { return path_; }
  const std::string& dos() const { return dos_.name; }

 private:
  std::filesystem::path path_;
  DosName dos_;
};

// Where the private directory goes: options.tempRoot, else $TMPDIR when
// DOS can name it, else /tmp.
std::string TempRoot(const DosRunOptions& options);
// The emulator to start: options.dosbox, else dosbox on $PATH; "" when none.
std::string DosboxFor(const DosRunOptions& options);

// Starts DOSBox on the configuration file config of the private directory,
// in a process group of its own (its id is the pid), with no input and its
// own chatter in the log file; -1 when it could not be started.
pid_t StartDosbox(const std::string& dosbox, const WorkDirectory& work, std::string_view config,
                  std::string_view log);

std::string ReadWholeFile(const std::filesystem::path& path);
bool WriteWholeFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace kaven::host
