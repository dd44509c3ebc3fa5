// kaven: a full-screen front end that builds BASIC programs with BC.EXE and
// LINK.EXE.
#include <cstdio>
#include <string>

#include "app/app.h"
#include "frontend/startup.h"
#include "frontend/usage.h"
#include "host/linux/linux_host.h"
#include "host/linux_system_info.h"
#include "host/processes.h"
#include "host/processes/child_signals.h"
#include "programs/host_runner.h"

int main(int argc, char** argv) {
  const kaven::Arguments args = kaven::TakeGnuSwitches({argv + 1, argv + argc});
  if (!args.error.empty()) {
    std::fputs((args.error + "\n").c_str(), stderr);
    return 50;
  }
  if (const std::string info = !args.words.empty() ? kaven::InfoText(args.words.front(),
                                                                      kaven::host::OwnDirectoryInUse())
                                                    : "";
      !info.empty()) {
    // A help text that never reached its reader is no success.
    if (std::fputs(info.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
      std::fprintf(stderr, "%s\n", kaven::kOutputFailedLine.data());
      return 1;
    }
    return 0;
  }
  // An installed kaven with nowhere of the user's to keep its files.
  if (const std::string refusal = kaven::host::OwnFilesRefusal(); !refusal.empty()) {
    std::fputs((refusal + "\n").c_str(), stderr);
    return 50;
  }
  kaven::host::LinuxHost linuxHost(args.words);
  linuxHost.useMouse(!args.noMouse);
  kaven::programs::HostProgramRunner programs(
      {linuxHost.processes(), linuxHost.hostFiles(), linuxHost.host().files});
  kaven::App app(linuxHost.host(), programs);
  app.options.dataDirectory = args.dataDirectory;
  try {
    return kaven::RunKaven(app, linuxHost.commandTail());
  } catch (const kaven::host::EndedBySignal& ended) {
    // Everything made for the children is gone by now.
    kaven::host::EndWithSignal(ended.signal);
  }
}
