/*
 * Turns element types and counts into byte sizes, and moves blocks between memory and a file
 * handle through one loop that reads and writes share, differing in the host call and the error
 * for a short piece.
 */
#include "dos/file_transfer.h"

#include <algorithm>
#include <limits>

#include "dos/dos_errors.h"

namespace kaven {
namespace {

// Moves size bytes piece by piece with move(at, piece, done); a piece that
// moves fewer bytes than asked ends the transfer with shortError.
template <typename Move>
bool MovePieces(Dos& dos, std::int64_t size, int shortError, Move move) {
  // A size of 0 or less makes no host call and counts as success.
  for (std::int64_t at = 0; at < size; at += kTransferPiece) {
    const auto piece = static_cast<std::uint32_t>(std::min(kTransferPiece, size - at));
    std::uint32_t done = 0;
    if (Failed(dos, move(at, piece, done))) return false;
    // A short piece arrives with a successful status, so Failed has set no error for it; the bytes
    // moved so far stay moved.
    if (done < piece) {
      dos.error = shortError;
      return false;
    }
  }
  return true;
}

}  // namespace

std::int32_t ElementSize(int elemType) {
  switch (elemType) {
    case -1: return 2;
    case -2: return 4;
    case -3: return 4;
    case -4: return 8;
    default: return elemType > 0 ? elemType : 0;
  }
}

std::int64_t TransferSize(int elemType, std::int64_t count) {
  // Widened before multiplying: 300000000 elements of 8 bytes make 2400000000, which is above the
  // 32-bit limit and gives 0 instead of wrapping.
  const std::int64_t size = std::int64_t{ElementSize(elemType)} * count;
  return size > 0 && size <= std::numeric_limits<std::int32_t>::max() ? size : 0;
}

bool ReadPieces(Dos& dos, int handle, void* buffer, std::int64_t size) {
  auto* bytes = static_cast<std::uint8_t*>(buffer);
  return MovePieces(dos, size, error_no::kInputPastEnd,
                    [&](std::int64_t at, std::uint32_t piece, std::uint32_t& done) {
                      return dos.fs.read(handle, bytes + at, piece, done);
                    });
}

bool WritePieces(Dos& dos, int handle, const void* buffer, std::int64_t size) {
  const auto* bytes = static_cast<const std::uint8_t*>(buffer);
  return MovePieces(dos, size, error_no::kDiskFull,
                    [&](std::int64_t at, std::uint32_t piece, std::uint32_t& done) {
                      return dos.fs.write(handle, bytes + at, piece, done);
                    });
}

}  // namespace kaven
