// Loading a text file of lines (CR LF, LF or CR line ends) into an array
// of strings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dos/files.h"

namespace kaven {

// The memory the loader may use, fixed as DOS's own limits were: a text
// file is refused unless it fits in the free string memory (error 14) and
// its load buffer in the largest free block (error 7), each with 1280 bytes
// to spare.  A module list of 4 MB is far beyond any real program.
inline constexpr std::int32_t kFreeStringMemory = 4 * 1024 * 1024;
inline constexpr std::int32_t kLargestFreeBlock = 8 * 1024 * 1024;
inline constexpr std::int32_t kMemoryToSpare = 1280;

int LoadTextFile(Dos& dos, std::string_view fileName);
// Fills lines from lines[0] on; lines must already have room for the count.
void TakeLines(Dos& dos, std::vector<std::string>& lines);

// CountLines looks at the byte after a final CR LF, so buffer must hold one
// byte more than size, as the load buffer does.
int CountLines(const std::uint8_t* buffer, std::int32_t size);
std::int32_t TextLength(const std::uint8_t* buffer, std::int32_t size);
int NextLine(const std::uint8_t* buffer, std::int32_t& offset, std::int32_t end);
void SplitLines(std::vector<std::string>& lines, int first, const std::uint8_t* buffer, int count);

}  // namespace kaven
