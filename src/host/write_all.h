// Writing all of a text to a file descriptor.
#pragma once

#include <string_view>

namespace kaven::host {

// Writes every byte, again after an interrupted write; stops at the first
// failure.  Async-signal-safe: the end-signal handlers use it.
void WriteAll(int fd, std::string_view bytes);

}  // namespace kaven::host
