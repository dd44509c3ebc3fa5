// Small text and memory operations shared by every part of kaven.  Blank and
// NUL count alike as empty fill; "?" in a pattern matches any character.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kaven {

bool IsBlank(std::string_view s);
std::string Trim(std::string_view s);
void ReplaceChar(std::string& s, std::string_view from, std::string_view to);
int CountOccurrences(std::string_view text, std::string_view pattern);
int FindLast(int start, std::string_view text, std::string_view pattern);
void BlockCopy(const void* from, void* to, int elemType, std::int32_t count);
void ShiftRight(std::int32_t& value, int n);
std::string UpperCase(std::string_view s);  // a to z only
std::string LowerCase(std::string_view s);  // A to Z only

}  // namespace kaven
