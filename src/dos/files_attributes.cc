// Reading and changing the attributes of a file.
#include "dos/dos_errors.h"
#include "dos/files.h"

namespace kaven {

int GetAttributes(Dos& dos, std::string_view spec) {
  dos.error = 0;
  const auto checked = CheckedSpec(dos, spec);
  int attributes = 0;
  if (!checked || Failed(dos, dos.fs.getAttributes(*checked, attributes))) return -1;
  return attributes & 0xFF;
}

void SetAttributes(Dos& dos, std::string_view spec, int attr) {
  dos.error = 0;
  if (const auto checked = CheckedSpec(dos, spec))
    Failed(dos, dos.fs.setAttributes(*checked, attr & 0xFF));
}

}  // namespace kaven
