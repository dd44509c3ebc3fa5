// Moving bytes between the program's memory and an open file.
#pragma once

#include <cstdint>

#include "dos/files.h"

namespace kaven {

// Bytes move in pieces of this size, as DOS moves at most 64 KB at once.
inline constexpr std::int64_t kTransferPiece = 32768;

// element size x count, or 0 when the element type is invalid, the count is
// not positive or the size does not fit in 32 bits.
std::int64_t TransferSize(int elemType, std::int64_t count);

// Each true when every byte moved; otherwise the error number is set: 62
// (read) or 61 (write) for a piece that came short, the mapped number for a
// failure.
bool ReadPieces(Dos& dos, int handle, void* buffer, std::int64_t size);
bool WritePieces(Dos& dos, int handle, const void* buffer, std::int64_t size);

}  // namespace kaven
