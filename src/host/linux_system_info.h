// The facts of the running system on Linux.
#pragma once

#include <string>

#include "host/system_info.h"

namespace kaven::host {

// What decides where an installed kaven keeps its files.
struct InstallFacts {
  std::string executable;             // the host path of the executable
  const char* xdgDataHome = nullptr;  // $XDG_DATA_HOME
  const char* home = nullptr;         // $HOME
  std::string passwordHome;           // the user's home in the password database
};

// The directories for an executable at PREFIX/bin/NAME with a help file at
// PREFIX/share/kaven/kaven.hlp: the user's $XDG_DATA_HOME/kaven/ (an unset,
// empty or relative XDG_DATA_HOME counts as ~/.local/share, ~ being $HOME,
// else the home of the password database) and PREFIX/share/kaven/.  Both
// empty for any other executable, or when no directory of the user's is
// named (kaven then refuses to start: OwnFilesRefusal).
OwnFiles FindOwnFiles(const InstallFacts& facts);

// The line an installed kaven refuses to start with when it has no
// directory of the user's to keep its files in: it never writes beside the
// installed program.  Empty when there is one, or kaven is not installed.
std::string OwnFilesRefusal(const InstallFacts& facts);
// The same for this run.
std::string OwnFilesRefusal();

// The directory kaven keeps its files in, as a host path with its final
// separator, for telling the user; empty when the kernel does not say, or
// when kaven would refuse to start.
std::string OwnDirectoryInUse();

class LinuxSystemInfo : public SystemInfo {
 public:
  // kaven stands in for DOS 6.22, the last of the line.
  static constexpr int kDosVersion = 622;

  int dosVersion() override { return kDosVersion; }
  // The executable as the kernel reports it, with the drive in front:
  // "C:/work/main/build/kaven".  Empty when the kernel does not say.
  std::string programPath() override;
  OwnFiles ownFiles() override;
  void makeOwnDirectory() override;
};

}  // namespace kaven::host
