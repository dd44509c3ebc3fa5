// What a DOS run needs before its sessions start: DOSBox found, a private
// directory that DOS can name, and how DOSBox is started unseen.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "host/host_files.h"
#include "host/processes.h"
#include "programs/dos_naming.h"
#include "programs/machine.h"

namespace kaven::programs {

struct DosRunOptions {
  std::string dosbox;    // the emulator; empty: dosbox on $PATH
  std::string tempRoot;  // where the private directory goes; empty: $TMPDIR
                         // when DOS can name it, else /tmp
};

// The private directory of one DOS run, named KV and six more characters so
// that DOS can name it; removed with its files (and aliases) afterwards.
class WorkDirectory {
 public:
  WorkDirectory(host::HostFiles& files, const std::string& root);
  ~WorkDirectory();
  WorkDirectory(const WorkDirectory&) = delete;
  WorkDirectory& operator=(const WorkDirectory&) = delete;

  bool ok() const { return !path_.empty(); }
  const std::string& path() const { return path_; }
  const std::string& dos() const { return dos_.name; }
  // The host path of a file in the directory.
  std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }

 private:
  host::HostFiles& files_;
  std::string path_;
  DosName dos_;
};

// Where the private directory goes.
std::string TempRoot(const Machine& machine, const DosRunOptions& options);
// dosbox on the search path (a PATH value), or "" when it is not there.
std::string FindDosbox(host::HostFiles& files, std::string_view searchPath);
// The emulator to start: options.dosbox, else dosbox on $PATH; "" when none.
std::string DosboxFor(const Machine& machine, const DosRunOptions& options);

// DOSBox on session s's configuration file, in a process group of its own,
// with no input, its own chatter in the session's log, no window, no sound
// and nothing of the user's kept; gone when kaven is.
host::ChildStart DosboxStart(const std::string& dosbox, const WorkDirectory& work,
                             std::size_t session);

}  // namespace kaven::programs
