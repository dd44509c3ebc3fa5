// Decoding crunched screen images into screen cells.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "dos/files.h"

namespace kaven {

// Decodes the file into cells; cells[0] is the first cell.  Never writes
// past the end of cells, whatever the file holds.
void Uncrunch(Dos& dos, std::span<std::uint16_t> cells, std::string_view fileName);

}  // namespace kaven
