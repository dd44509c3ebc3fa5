// The host of the real program: the terminal, the Linux file system, child
// processes, and the facts of the running system.  Only the program's
// entry point includes this folder: it assembles the parts of the other
// host folders, which include nothing of it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/host_files.h"
#include "host/processes.h"

namespace kaven::host {

class LinuxHost {
 public:
  // words: the command line after the program's name.
  explicit LinuxHost(const std::vector<std::string>& words);
  ~LinuxHost();
  LinuxHost(const LinuxHost&) = delete;
  LinuxHost& operator=(const LinuxHost&) = delete;

  Host& host();
  Processes& processes();
  HostFiles& hostFiles();
  // Whether kaven's screens ask for mouse reports where the terminal has
  // them (they do unless told otherwise).
  void useMouse(bool wanted);
  // The words after the program name, joined with blanks, as DOS gives its
  // command tail.
  const std::string& commandTail() const { return tail_; }

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
  std::string tail_;
};

}  // namespace kaven::host
