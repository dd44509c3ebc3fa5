// Creating a file and handing back its handle.
#include "dos/open_new_file.h"

#include "dos/dos_errors.h"

namespace kaven {

int OpenNewFile(Dos& dos, std::string_view spec) {
  dos.error = 0;
  const auto checked = CheckedSpec(dos, spec);
  if (!checked) return -1;
  int handle = -1;
  if (const host::DosStatus status = dos.fs.create(*checked, handle); !status.ok()) {
    dos.error = CreateErrorNumber(dos, *checked, status);
    return -1;
  }
  return handle;
}

}  // namespace kaven
