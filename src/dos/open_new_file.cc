// Creating a file anew under its lock and handing back its handle.
#include "dos/open_new_file.h"

#include "dos/dos_errors.h"

namespace kaven {

int OpenNewFile(Dos& dos, std::string_view spec, int& lock) {
  dos.error = 0;
  // Set before the specification is checked, so that a refused one also leaves -1 in lock.
  lock = -1;
  const auto checked = CheckedNewSpec(dos, spec);
  if (!checked) return -1;
  int handle = -1;
  if (const host::DosStatus status = dos.fs.createLocked(*checked, handle, lock); !status.ok()) {
    // The lock violation is picked out first; any other status is mapped together with the
    // specification, as in CreateFile.
    dos.error = status.extended == host::dos_code::kLockViolation
                    ? error_no::kLockingConflict
                    : CreateErrorNumber(dos, *checked, status);
    return -1;
  }
  return handle;
}

void RemoveLockedFile(Dos& dos, int lock) {
  dos.error = 0;
  Failed(dos, dos.fs.removeLocked(lock));
}

void ReleaseLock(Dos& dos, int lock) {
  dos.error = 0;
  Failed(dos, dos.fs.unlock(lock));
}

}  // namespace kaven
