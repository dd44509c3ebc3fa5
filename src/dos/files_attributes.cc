// Reading and changing the attributes of a file.
#include "dos/dos_errors.h"
#include "dos/files.h"

namespace kaven {

// Gives 0 to 255 on success, as only the low byte is kept, so -1 can mean nothing but a failure.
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

// Finding nothing is no error, as for FileExists.
bool StampFile(Dos& dos, std::string_view spec, int& attributes, host::FileStamp& stamp) {
  dos.error = 0;
  attributes = -1;
  stamp = {};
  const auto checked = CheckedSpec(dos, spec);
  if (!checked) return false;
  const host::DosStatus status = dos.fs.stampFile(*checked, attributes, stamp);
  // Must come before Failed, which would turn finding nothing into an error; here the error number
  // stays 0.
  if (NothingMatched(status)) return false;
  // The test keeps the -1 for unknown attributes: masked, it would become 255 and look like every
  // bit set.
  if (attributes >= 0) attributes &= 0xFF;
  return !Failed(dos, status);
}

void ClearArchiveBit(Dos& dos, std::string_view spec, const host::FileStamp& stamp) {
  dos.error = 0;
  if (const auto checked = CheckedSpec(dos, spec))
    Failed(dos, dos.fs.clearArchiveBit(*checked, stamp));
}

}  // namespace kaven
