// Facts about the running program and its system.
#pragma once

#include <string>

namespace kaven::host {

// Where kaven keeps its own files, when not beside its executable.
struct OwnFiles {
  // The directory of linker.lnk, the data files and kaven.cfg, as DOS text
  // with its final separator; empty: the executable's own directory.
  std::string directory;
  // Where kaven.hlp is read when directory holds none; empty: nowhere else.
  std::string helpDirectory;
};

class SystemInfo {
 public:
  virtual ~SystemInfo() = default;
  // Major version x 100 + minor version of the DOS that kaven stands in for.
  virtual int dosVersion() = 0;
  // The running program's full name as DOS text (both separators allowed).
  virtual std::string programPath() = 0;
  // An installed kaven (its executable in PREFIX/bin, its help file in
  // PREFIX/share/kaven) keeps its files in a directory of the user's own,
  // and reads its help file from PREFIX/share/kaven when that directory has
  // none; anywhere else both are empty and everything is beside the
  // executable.
  virtual OwnFiles ownFiles() = 0;
  // Makes the user's directory of ownFiles(), and its parents, when they do
  // not exist yet.  A failure is told as any failure to use it later is.
  virtual void makeOwnDirectory() = 0;
};

}  // namespace kaven::host
