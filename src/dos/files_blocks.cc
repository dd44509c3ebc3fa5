// Whole files in one go: a block of elements read from a file's start, or
// written as the file's whole contents.
#include "dos/dos_errors.h"
#include "dos/file_transfer.h"
#include "dos/files.h"

namespace kaven {
namespace {

// Clears the error number and checks the request: the specification
// without its fill and the transfer size, or false with error 64 or 83.
bool CheckedRequest(Dos& dos, std::string_view spec, int elemType, std::int32_t count,
                    std::string_view& checked, std::int64_t& size) {
  dos.error = 0;
  const auto valid = CheckedSpec(dos, spec);
  if (!valid) return false;
  checked = *valid;
  size = TransferSize(elemType, count);
  if (size == 0) dos.error = error_no::kBufferTooSmall;
  return size != 0;
}

}  // namespace

void LoadBlock(Dos& dos, std::string_view spec, void* buffer, int elemType, std::int32_t count) {
  std::string_view checked;
  std::int64_t size = 0;
  if (!CheckedRequest(dos, spec, elemType, count, checked, size)) return;
  int handle = -1;
  if (const host::DosStatus status = dos.fs.open(checked, host::OpenMode::Read, handle);
      !status.ok()) {
    dos.error = OpenErrorNumber(status);
    return;
  }
  const bool read = ReadPieces(dos, handle, buffer, size);
  const host::DosStatus closed = dos.fs.close(handle);
  if (read) Failed(dos, closed);
}

// The file is written as a new file beside the old one, which takes the old
// one's place only when every byte is written: a full disk or a failed write
// leaves the old file as it was.
void SaveBlock(Dos& dos, std::string_view spec, const void* buffer, int elemType,
               std::int32_t count) {
  std::string_view checked;
  std::int64_t size = 0;
  if (!CheckedRequest(dos, spec, elemType, count, checked, size) || !CheckedNewSpec(dos, checked))
    return;
  int handle = -1;
  if (const host::DosStatus status = dos.fs.createReplacement(checked, handle); !status.ok()) {
    dos.error = CreateErrorNumber(dos, checked, status);
    return;
  }
  if (!WritePieces(dos, handle, buffer, size)) {
    // Closing drops the new file; the write's error is the one told.
    static_cast<void>(dos.fs.close(handle));
    return;
  }
  Failed(dos, dos.fs.commitReplacement(handle));
}

}  // namespace kaven
