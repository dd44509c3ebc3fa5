// kaven: a full-screen front end that builds BASIC programs with BC.EXE and
// LINK.EXE.
#include <algorithm>
#include <cstdio>
#include <string>

#include "app/app.h"
#include "frontend/long_options.h"
#include "frontend/startup.h"
#include "frontend/usage.h"
#include "host/linux_host.h"
#include "host/linux_system_info.h"
#include "host/programs/child_signals.h"

int main(int argc, char** argv) {
  const kaven::LongOptions options =
      kaven::TakeLongOptions({argv + std::min(argc, 1), argv + argc});
  if (!options.error.empty()) {
    std::fputs((options.error + "\n").c_str(), stderr);
    return 50;
  }
  if (const std::string info =
          options.rest.empty() ? ""
                               : kaven::InfoText(options.rest[0], kaven::host::OwnDirectoryInUse());
      !info.empty()) {
    // A help text that never reached its reader is no success.
    if (std::fputs(info.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
      std::fputs("kaven: cannot write to standard output\n", stderr);
      return 1;
    }
    return 0;
  }
  // An installed kaven with nowhere of the user's to keep its files.
  if (const std::string refusal = kaven::host::OwnFilesRefusal(); !refusal.empty()) {
    std::fputs((refusal + "\n").c_str(), stderr);
    return 50;
  }
  kaven::host::LinuxHost linuxHost(argc, argv);
  kaven::App app(linuxHost.host());
  app.options.dataDirectory = options.dataDirectory;
  try {
    return kaven::RunKaven(app, kaven::CommandTail(options.rest));
  } catch (const kaven::host::EndedBySignal& ended) {
    // Everything made for the children is gone by now.
    kaven::host::EndWithSignal(ended.signal);
  }
}
