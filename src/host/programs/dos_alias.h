// Short aliases for host directories that DOS cannot name: a directory
// whose name is longer than 8.3, holds more than one dot or a blank, is one
// of two names DOS cannot tell apart, or lies too deep for a DOS path.
//
// An alias is a link, D1, D2, ..., in the run's private directory, which
// DOSBox follows like a directory; DOS then names the directory as
// C:\TMP\KV....\D1.  The current directory, the programs' directories and
// the directories of the paths in a command tail are reached so; a path
// the tail names is then handed over in its aliased form.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "host/programs/dos_program.h"

namespace kaven::host {

class DosAliases {
 public:
  // work: the private directory, on the host and in DOS.
  DosAliases(std::filesystem::path work, std::string workDos)
      : work_(std::move(work)), workDos_(std::move(workDos)) {}

  // The DOS name of a host directory (absolute), aliased when DOS cannot
  // name it as it stands or it leaves no room for a file name below it.
  DosName directory(const std::string& hostDirectory);
  // The DOS name of a file: its directory aliased when need be; the file's
  // own name must be a DOS name.
  DosName file(const std::string& hostPath);
  // The command tail with every path word DOS cannot reach as written (from
  // the host directory hostCurrent, aliased when currentAliased) replaced
  // by its aliased form; problem says why a word cannot be handed over.
  DosName tail(std::string_view arguments, const std::string& hostCurrent, bool currentAliased);

  // How many aliases were made.
  std::size_t count() const { return made_.size(); }

 private:
  // blankAfter: a blank follows the word, which then may be the first part
  // of a path with a blank in it.
  DosName word(std::string_view word, const std::string& hostCurrent, bool currentAliased,
               bool blankAfter);

  std::filesystem::path work_;
  std::string workDos_;
  std::map<std::string, std::string> made_;  // host directory, its DOS alias
};

}  // namespace kaven::host
