// Files by host path that fail on purpose and count what they were asked,
// for tests of a DOS run's files.  Every call goes to the real files,
// except the writes a test picked:
//
//   host::PosixHostFiles real;
//   test::FaultyHostFiles files(real);
//   // the second write of a path holding "GATE1" fails, and every one after:
//   files.failWrites("GATE1", 1);
//   // how often a directory was listed:
//   files.listings["/tmp"];
#pragma once

#include <map>
#include <string>

#include "host/host_files.h"

namespace kaven::test {

class FaultyHostFiles : public host::HostFiles {
 public:
  explicit FaultyHostFiles(host::HostFiles& real) : real_(real) {}

  // Writes of a path holding text fail once after passes of them passed.
  void failWrites(std::string text, int passes = 0) {
    failing_ = std::move(text);
    passes_ = passes;
  }
  std::map<std::string, int> listings;  // directory, times listed

  std::string currentDirectory() override { return real_.currentDirectory(); }
  std::string makePrivateDirectory(const std::string& root, std::string_view prefix) override {
    return real_.makePrivateDirectory(root, prefix);
  }
  void removeAbandonedDirectories(const std::string& root, std::string_view prefix) override {
    real_.removeAbandonedDirectories(root, prefix);
  }
  void removeTree(const std::string& path) override { real_.removeTree(path); }
  bool writeFile(const std::string& path, std::string_view bytes) override {
    if (!failing_.empty() && path.find(failing_) != std::string::npos && passes_-- <= 0)
      return false;
    return real_.writeFile(path, bytes);
  }
  bool makePipe(const std::string& path) override { return real_.makePipe(path); }
  std::string readFile(const std::string& path, std::uint64_t offset) override {
    return real_.readFile(path, offset);
  }
  bool exists(const std::string& path) override { return real_.exists(path); }
  bool isDirectory(const std::string& path) override { return real_.isDirectory(path); }
  bool isExecutableFile(const std::string& path) override { return real_.isExecutableFile(path); }
  host::FileHead fileHead(const std::string& path, std::size_t count) override {
    return real_.fileHead(path, count);
  }
  std::vector<std::string> listDirectory(const std::string& path) override {
    ++listings[path];
    return real_.listDirectory(path);
  }
  std::string makeDirectoryLink(const std::string& target, const std::string& link) override {
    return real_.makeDirectoryLink(target, link);
  }

 private:
  host::HostFiles& real_;
  std::string failing_;
  int passes_ = 0;
};

}  // namespace kaven::test
