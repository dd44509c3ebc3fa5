// Loading a text file of CR LF lines into an array of strings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/files.h"

namespace kaven {

int LoadTextFile(Dos& dos, std::string_view fileName);
// Fills lines from lines[0] on; lines must already have room for the count.
void TakeLines(Dos& dos, std::vector<std::string>& lines);

int CountLines(const std::uint8_t* buffer, std::int32_t size);
std::int32_t TextLength(const std::uint8_t* buffer, std::int32_t size);
int NextLine(const std::uint8_t* buffer, std::int32_t& offset, std::int32_t end);
void SplitLines(std::vector<std::string>& lines, int first, const std::uint8_t* buffer,
                int count);

}  // namespace kaven
