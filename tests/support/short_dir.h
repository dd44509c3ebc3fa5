// A fresh directory that DOS can name (/tmp/ and two letters and six
// characters), removed afterwards; and the smallest file DOS takes for a
// program.
#pragma once

#include <stdlib.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

namespace kaven::test {

class ShortDir {
 public:
  explicit ShortDir(std::string_view prefix = "KT") {
    std::string pattern = "/tmp/" + std::string(prefix) + "XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~ShortDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ShortDir(const ShortDir&) = delete;
  ShortDir& operator=(const ShortDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string operator/(std::string_view name) const { return (path_ / name).string(); }
  // The DOS name of the directory, "C:\TMP\KT......".
  std::string dos() const {
    std::string name = "C:" + path_.string();
    for (char& c : name) c = c == '/' ? '\\' : static_cast<char>(std::toupper(c));
    return name;
  }
  std::string write(std::string_view name, std::string_view bytes) const {
    const std::filesystem::path file = path_ / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
    return file.string();
  }
  void mkdir(std::string_view name) const { std::filesystem::create_directories(path_ / name); }
  // Makes a directory in this one whose DOS name has dosLength characters,
  // through directories of eight; its path.
  std::string deepest(std::size_t dosLength) const {
    std::string deep = path_.string();
    const auto length = [&] { return dos().size() + deep.size() - path_.string().size(); };
    while (length() + 9 <= dosLength) deep += "/AAAAAAAA";
    deep += "/" + std::string(dosLength - length() - 1, 'B');
    std::filesystem::create_directories(deep);
    return deep;
  }

 private:
  std::filesystem::path path_;
};

// The smallest MZ file DOS takes for a program: its header alone.
inline const std::string kSmallestMz = [] {
  std::string header(32, '\0');
  header[0] = 'M', header[1] = 'Z', header[2] = 32, header[4] = 1, header[8] = 2;
  return header;
}();

}  // namespace kaven::test
