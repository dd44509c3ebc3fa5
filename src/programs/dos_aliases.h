// Short aliases for host directories that DOS cannot name: a directory
// whose name is longer than 8.3, holds more than one dot or a blank, is one
// of two names DOS cannot tell apart, or lies too deep for a DOS path.
//
// An alias is a link, D1, D2, ..., in the run's private directory, which
// DOSBox follows like a directory; DOS then names the directory as
// Y:\D1.  The current directory, the programs' directories and
// the directories of the path words of a command tail are reached so; a
// path word is then handed over in its aliased form.
#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>

#include "host/file_system.h"
#include "host/host_files.h"
#include "programs/dos_naming.h"
#include "programs/program_runner.h"

namespace kaven::programs {

// The DOS current directory of a run: the host's, and whether DOS reaches
// it through an alias (so that ".." in a relative path leads elsewhere).
struct DosHere {
  std::string host;
  bool aliased = false;
};

class DosAliases {
 public:
  // work: the private directory, on the host and in DOS.  dos resolves a
  // DOS path to the host path it names; names holds the run's directories.
  DosAliases(host::HostFiles& files, host::FileSystem& dos, DirectoryNames& names, std::string work,
             std::string workDos)
      : files_(files),
        dos_(dos),
        names_(names),
        work_(std::move(work)),
        workDos_(std::move(workDos)) {}

  // The DOS name of a host directory (absolute), aliased when DOS cannot
  // name it as it stands or it leaves no room for a file name below it.
  DosName directory(const std::string& hostDirectory);
  // The DOS name of a file: its directory aliased when need be; the file's
  // own name must be a DOS name.
  DosName file(const std::string& hostPath);
  // The command tail of the words, every path word that DOS cannot reach
  // as written from here replaced by its aliased form; problem says which
  // word cannot be handed over, and why.
  DosName tail(std::span<const Word> words, const DosHere& here);

  // How many aliases were made.
  std::size_t count() const { return made_.size(); }

 private:
  // blankAfter: a blank follows the word in the tail, which then may have
  // been meant as the first part of a path with a blank in it.
  DosName word(std::string_view word, const DosHere& here, bool blankAfter);

  host::HostFiles& files_;
  host::FileSystem& dos_;
  DirectoryNames& names_;
  std::string work_;
  std::string workDos_;
  std::map<std::string, std::string> made_;  // host directory, its DOS alias
};

}  // namespace kaven::programs
