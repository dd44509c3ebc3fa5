// What a DOS run needs before its sessions start: DOSBox found, a private
// directory, and how DOSBox is started unseen.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "host/host_files.h"
#include "host/processes.h"
#include "programs/machine.h"
#include "programs/session_script.h"

namespace kaven::programs {

struct DosRunOptions {
  std::string dosbox;    // the emulator; empty: dosbox on $PATH
  std::string tempRoot;  // where the private directory goes; empty: $TMPDIR
                         // when DOSBox can mount below it, else /tmp
};

// The private directory of one DOS run, its sessions' drive Y:; removed
// with its files (and aliases) afterwards, or when a signal ends kaven, or
// by the next DOS run when kaven could not remove it.
class WorkDirectory {
 public:
  WorkDirectory(host::HostFiles& files, const std::string& root);
  ~WorkDirectory();
  WorkDirectory(const WorkDirectory&) = delete;
  WorkDirectory& operator=(const WorkDirectory&) = delete;

  bool ok() const { return !path_.empty(); }
  const std::string& path() const { return path_; }
  // Its DOS name in the sessions.
  std::string dos() const { return std::string(1, kWorkDrive) + ":"; }
  // The host path of a file in the directory.
  std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }

 private:
  host::HostFiles& files_;
  std::string path_;
};

// The start of a private directory's name: the process id and six
// characters follow.
inline constexpr std::string_view kWorkPrefix = "kaven-dos-";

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

// Session s of the run whose private directory is work: its gate, its
// script and its configuration made, and DOSBox started on them, kept past
// the scope of children when kept.  The child, or -1 and why not.
struct SessionStart {
  int child = -1;
  std::string problem;
};
SessionStart StartSession(const Machine& machine, const WorkDirectory& work,
                          const std::string& dosbox, std::size_t session, bool kept);

}  // namespace kaven::programs
