// Files that live only while kaven writes them (a data file's replacement
// before it takes the name): removed also when a signal ends kaven, from
// the signal's handler, where nothing but async-signal-safe calls may run.
#pragma once

#include <string_view>

namespace kaven::host {

// Notes a host path to remove should kaven end by a signal; false when every
// slot is taken (the file is then only removed on the ordinary ways out).
bool NoteTemporaryFile(std::string_view path);
// The file has gone, or has taken its final name.
void ForgetTemporaryFile(std::string_view path);
// Async-signal-safe: removes every file noted and not forgotten.
void RemoveTemporaryFiles();

}  // namespace kaven::host
