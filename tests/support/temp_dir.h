// A fresh directory for one test, removed with everything in it afterwards.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>

namespace kaven::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The directory as DOS text with its final separator: "C:/tmp/kaven-.../".
  std::string dos() const;
  // Writes a file below the directory (creating directories on the way).
  void write(std::string_view name, std::string_view bytes) const;
  std::string read(std::string_view name) const;
  bool exists(std::string_view name) const;
  // Whether the file system under the directory keeps extended attributes,
  // tried on a file of its own (removed again): false only where it says
  // it has none, so that a test skips for that alone.
  bool keepsExtendedAttributes() const;

 private:
  std::filesystem::path path_;
};

// The names in a directory, in byte order.
std::set<std::string> Listing(const std::filesystem::path& dir);

// Runs the rest of a scope in another current directory.
class ChangeDir {
 public:
  explicit ChangeDir(const std::filesystem::path& to);
  ~ChangeDir();
  ChangeDir(const ChangeDir&) = delete;
  ChangeDir& operator=(const ChangeDir&) = delete;

 private:
  std::filesystem::path from_;
};

}  // namespace kaven::test
