// Facts about the running program and its system.
#include "dos/files.h"

namespace kaven {

std::string ProgramPath(Dos& dos) {
  // DOS before version 3 does not tell a program its own name.
  return dos.system.dosVersion() < 300 ? std::string() : dos.system.programPath();
}

int DosVersion(Dos& dos) {
  dos.error = 0;
  return dos.system.dosVersion();
}

int CurrentDrive(Dos& dos) {
  dos.error = 0;
  return host::kDrive;
}

}  // namespace kaven
