/*
 * Builds the host objects as one block owned by the LinuxHost, so the references it hands out last
 * only as long as it does.
 */
#include "host/linux/linux_host.h"

#include "host/files/posix_file_system.h"
#include "host/files/posix_host_files.h"
#include "host/linux_system_info.h"
#include "host/processes/posix_processes.h"
#include "host/terminal/terminal.h"
#include "host/terminal/terminal_clock.h"
#include "host/terminal/terminal_display.h"
#include "host/terminal/terminal_keys.h"
#include "host/terminal/terminal_output.h"

namespace kaven::host {

struct LinuxHost::Parts {
  // Members are built from top to bottom and destroyed in reverse: terminal comes before those
  // built on it, and host last, since it is given seven of the others.
  Terminal terminal;
  TerminalDisplay display{terminal};
  TerminalKeys keys{terminal, display};
  TerminalClock clock;
  TerminalSpeaker speaker{terminal};
  TerminalOutput out{terminal};
  LinuxSystemInfo system;
  PosixFileSystem files;
  PosixProcesses processes;
  PosixHostFiles hostFiles;
  Host host{display, keys, clock, speaker, out, system, files};
};

LinuxHost::LinuxHost(const std::vector<std::string>& words) : parts_(std::make_unique<Parts>()) {
  for (std::size_t i = 0; i < words.size(); ++i) {
    // The words "a" and "b c" give "a b c"; no words leave the tail empty.
    if (i > 0) tail_ += ' ';
    tail_ += words[i];
  }
}

void LinuxHost::useMouse(bool wanted) { parts_->terminal.useMouse(wanted); }

LinuxHost::~LinuxHost() = default;

Host& LinuxHost::host() { return parts_->host; }
Processes& LinuxHost::processes() { return parts_->processes; }
HostFiles& LinuxHost::hostFiles() { return parts_->hostFiles; }

}  // namespace kaven::host
