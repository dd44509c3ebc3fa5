// The file services on a fresh temporary directory, through a file system
// that fails where a test asks it to.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "dos/files.h"
#include "host/files/posix_file_system.h"
#include "support/faulty_file_system.h"
#include "support/headless.h"
#include "support/temp_dir.h"

namespace kaven::test {

struct DosFixture {
  TempDir dir;
  host::PosixFileSystem real;
  FaultyFileSystem files{real};
  host::FixedSystem system;
  Dos dos{files, system};

  // A file of the temporary directory as DOS text: "C:/tmp/kaven-.../name".
  std::string path(std::string_view name) const { return dir.dos() + std::string(name); }
  void makeReadOnly(std::string_view name) const {
    namespace fs = std::filesystem;
    fs::permissions(dir.path() / name,
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
  }
  // The names in the directory, in byte order, joined with blanks.
  std::string listing() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    std::string text;
    for (const std::string& n : names) text += (text.empty() ? "" : " ") + n;
    return text;
  }
};

}  // namespace kaven::test
