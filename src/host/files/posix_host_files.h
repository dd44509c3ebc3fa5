// Files by host path on Linux.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "host/host_files.h"

namespace kaven::host {

// Owns the descriptors in pipes_ and has no other state; the rest is looked up on the disk at each
// call. The destructor closes the descriptors but leaves the pipes' names on the disk, so
// removeTree must be called to delete them.
class PosixHostFiles : public HostFiles {
 public:
  PosixHostFiles() = default;
  ~PosixHostFiles() override;
  // A copy would hold the same descriptor numbers, and both destructors would close them.
  PosixHostFiles(const PosixHostFiles&) = delete;
  PosixHostFiles& operator=(const PosixHostFiles&) = delete;

  std::string currentDirectory() override;
  std::string makePrivateDirectory(const std::string& root, std::string_view prefix) override;
  void removeAbandonedDirectories(const std::string& root, std::string_view prefix) override;
  void removeTree(const std::string& path) override;
  bool writeFile(const std::string& path, std::string_view bytes) override;
  bool makePipe(const std::string& path) override;
  std::string readFile(const std::string& path, std::uint64_t offset) override;
  bool exists(const std::string& path) override;
  bool isDirectory(const std::string& path) override;
  bool isExecutableFile(const std::string& path) override;
  FileHead fileHead(const std::string& path, std::size_t count) override;
  std::vector<std::string> listDirectory(const std::string& path) override;
  std::string makeDirectoryLink(const std::string& target, const std::string& link) override;

 private:
  // Keyed by the path exactly as given to makePipe; another spelling of it is not found.
  std::map<std::string, int> pipes_;  // the pipes made, and kaven's end of each
};

}  // namespace kaven::host
