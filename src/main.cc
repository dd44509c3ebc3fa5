// kaven: a full-screen front end that builds BASIC programs with BC.EXE and
// LINK.EXE.
#include "host/linux_host.h"
#include "shell/app.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
  kaven::host::LinuxHost linux(argc, argv);
  kaven::App app(linux.host());
  return kaven::RunKaven(app, linux.commandTail());
}
