// Files and directories that live only while kaven needs them (a data
// file's replacement before it takes the name, a file made under a lock,
// a DOS run's private directory): removed also when a signal ends kaven, from the
// signal's handler, where nothing but async-signal-safe calls may run.
#pragma once

#include <signal.h>

#include <string_view>

namespace kaven::host {

// Notes a host path to remove should kaven end by a signal; false when every
// slot is taken (the file is then only removed on the ordinary ways out).
bool NoteTemporaryFile(std::string_view path);
// Notes a directory to remove, with the entries in it (files, links, pipes;
// no directories below it), should kaven end by a signal; false as above.
bool NoteTemporaryDirectory(std::string_view path);
// The file or directory has gone, or has taken its final name.
void ForgetTemporaryFile(std::string_view path);
// Async-signal-safe: removes every file and directory noted and not
// forgotten.
void RemoveTemporaryFiles();

// Holds back every signal that ends kaven from outside for the length of a
// scope, so that what it makes and notes is noted by the time a handler
// runs.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld();
  ~EndingSignalsHeld();
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t saved_;
};

}  // namespace kaven::host
