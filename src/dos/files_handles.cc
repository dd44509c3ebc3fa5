// Files by handle: making, opening, closing, measuring, reading, writing.
#include <algorithm>
#include <limits>

#include "dos/dos_errors.h"
#include "dos/file_transfer.h"
#include "dos/files.h"

namespace kaven {
namespace {

// Handles 0 to 4 are the standard devices, which stay open for good.
constexpr int kLastStandardHandle = 4;

// Refuses zero as well as negative counts, so writing an empty string sets the buffer-too-small
// error and moves no byte. The count has 64 bits so that a long string's size is checked without
// being narrowed.
bool CheckedCount(Dos& dos, std::int64_t count) {
  if (count > 0) return true;
  dos.error = error_no::kBufferTooSmall;
  return false;
}

}  // namespace

void CreateFile(Dos& dos, std::string_view spec) {
  dos.error = 0;
  const auto checked = CheckedNewSpec(dos, spec);
  if (!checked) return;
  int handle = -1;
  if (const host::DosStatus status = dos.fs.create(*checked, handle); !status.ok()) {
    dos.error = CreateErrorNumber(dos, *checked, status);
    return;
  }
  // A failing close is reported too, though the file has been made by then.
  Failed(dos, dos.fs.close(handle));
}

int OpenFile(Dos& dos, std::string_view spec) {
  dos.error = 0;
  const auto checked = CheckedSpec(dos, spec);
  if (!checked) return -1;
  int handle = -1;
  if (const host::DosStatus status = dos.fs.open(*checked, host::OpenMode::ReadWrite, handle);
      !status.ok()) {
    dos.error = OpenErrorNumber(status);
    return -1;
  }
  return handle;
}

void CloseFile(Dos& dos, int handle) {
  dos.error = 0;
  // A negative handle, such as the -1 of a failed OpenFile, is not caught here but goes on to the
  // file layer.
  if (handle >= 0 && handle <= kLastStandardHandle) {
    dos.error = error_no::kBadFileNumber;
    return;
  }
  Failed(dos, dos.fs.close(handle));
}

std::int32_t FileLength(Dos& dos, int handle) {
  dos.error = 0;
  std::int64_t here = 0, end = 0, back = 0;
  // Moving by 0 tells the current position, the move to the end gives the length, and the third
  // move goes back, so that later reads and writes continue where they were. The first failure
  // ends the chain with -1, even when the length is already known.
  if (Failed(dos, dos.fs.seek(handle, 0, host::SeekOrigin::Current, here)) ||
      Failed(dos, dos.fs.seek(handle, 0, host::SeekOrigin::End, end)) ||
      Failed(dos, dos.fs.seek(handle, here, host::SeekOrigin::Start, back)))
    return -1;
  // A file of 3000000000 bytes gives 2147483647 rather than a wrapped, negative length.
  return static_cast<std::int32_t>(
      std::min<std::int64_t>(end, std::numeric_limits<std::int32_t>::max()));
}

void ReadBlock(Dos& dos, int handle, void* buffer, std::int32_t count) {
  dos.error = 0;
  if (CheckedCount(dos, count)) ReadPieces(dos, handle, buffer, count);
}

void ReadBytes(Dos& dos, int handle, void* variable, std::int32_t count) {
  ReadBlock(dos, handle, variable, count);
}

void WriteString(Dos& dos, int handle, std::string_view text) {
  dos.error = 0;
  if (CheckedCount(dos, static_cast<std::int64_t>(text.size())))
    WritePieces(dos, handle, text.data(), static_cast<std::int64_t>(text.size()));
}

void WriteBytes(Dos& dos, int handle, const void* variable, std::int32_t count) {
  dos.error = 0;
  if (CheckedCount(dos, count)) WritePieces(dos, handle, variable, count);
}

}  // namespace kaven
