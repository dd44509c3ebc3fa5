// Files named by host paths, for what kaven makes and reads around its
// children (a private directory, the files a child leaves); the files of
// the program itself go through FileSystem, in DOS terms.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kaven::host {

// The size of a regular file and its first bytes.
struct FileHead {
  bool regular = false;  // a regular file (links followed) that could be read
  std::uint64_t size = 0;
  std::string bytes;  // as many as were asked for, or the whole file when shorter
};

class HostFiles {
 public:
  virtual ~HostFiles() = default;

  // The current directory, "" when it cannot be read.
  virtual std::string currentDirectory() = 0;
  // Makes a directory below root for this process alone, named prefix, the
  // process id, "-" and six more characters, and removed should a signal
  // end kaven before removeTree; its path, or "" when none could be made.
  virtual std::string makePrivateDirectory(const std::string& root, std::string_view prefix) = 0;
  // Removes the private directories below root, made with prefix, of
  // processes of this user that no longer run.
  virtual void removeAbandonedDirectories(const std::string& root, std::string_view prefix) = 0;
  // Removes path and everything below it; links are removed, never followed.
  virtual void removeTree(const std::string& path) = 0;
  // Writes the file anew with bytes (a pipe from makePipe gets them in its
  // stream); false when that failed.
  virtual bool writeFile(const std::string& path, std::string_view bytes) = 0;
  // Makes a named pipe at path, kept open by kaven until removeTree removes
  // it, so that its reader never waits for a writer and what writeFile
  // puts into it waits there for the reader; false when it cannot be made.
  virtual bool makePipe(const std::string& path) = 0;
  // The bytes of the file from offset on; "" when there are none or it
  // cannot be read.
  virtual std::string readFile(const std::string& path, std::uint64_t offset = 0) = 0;
  virtual bool exists(const std::string& path) = 0;
  virtual bool isDirectory(const std::string& path) = 0;
  // A regular file that this process may execute.
  virtual bool isExecutableFile(const std::string& path) = 0;
  virtual FileHead fileHead(const std::string& path, std::size_t count) = 0;
  // The names in a directory, in no particular order; none when it cannot
  // be read.
  virtual std::vector<std::string> listDirectory(const std::string& path) = 0;
  // Makes link a symbolic link to the directory target; "" or why not.
  virtual std::string makeDirectoryLink(const std::string& target, const std::string& link) = 0;
};

}  // namespace kaven::host
