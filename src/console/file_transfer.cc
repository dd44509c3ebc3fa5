/*
 * Moves a block of memory to or from an open file in pieces of at most kTransferPiece bytes.
 * TransferSize works out the length in bytes, with 0 for one that cannot be used; the loops then
 * do nothing and report success. A failed transfer may have moved earlier pieces already.
 */
#include "console/file_transfer.h"

#include <algorithm>
#include <limits>

#include "console/dos_errors.h"

namespace kaven {
namespace {

std::uint32_t PieceAt(std::int64_t at, std::int64_t size) {
  return static_cast<std::uint32_t>(std::min(kTransferPiece, size - at));
}

}  // namespace

// A positive type is itself the size in bytes, so 20 gives 20; 0 and unknown negative codes give
// 0.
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
  // Multiplied in 64 bits so that the limit can be tested: 600,000,000 elements of 4 bytes exceed
  // it and give 0.
  const std::int64_t size = std::int64_t{ElementSize(elemType)} * count;
  return size > 0 && size <= std::numeric_limits<std::int32_t>::max() ? size : 0;
}

bool ReadPieces(Dos& dos, int handle, void* buffer, std::int64_t size) {
  auto* bytes = static_cast<std::uint8_t*>(buffer);
  for (std::int64_t at = 0; at < size; at += kTransferPiece) {
    const std::uint32_t piece = PieceAt(at, size);
    std::uint32_t done = 0;
    if (Failed(dos, dos.fs.read(handle, bytes + at, piece, done))) return false;
    // DOS reports no error for a short read, so it is turned into one here.
    if (done < piece) {
      dos.error = error_no::kInputPastEnd;
      return false;
    }
  }
  return true;
}

bool WritePieces(Dos& dos, int handle, const void* buffer, std::int64_t size) {
  const auto* bytes = static_cast<const std::uint8_t*>(buffer);
  for (std::int64_t at = 0; at < size; at += kTransferPiece) {
    const std::uint32_t piece = PieceAt(at, size);
    std::uint32_t done = 0;
    if (Failed(dos, dos.fs.write(handle, bytes + at, piece, done))) return false;
    if (done < piece) {
      dos.error = error_no::kDiskFull;
      return false;
    }
  }
  return true;
}

}  // namespace kaven
