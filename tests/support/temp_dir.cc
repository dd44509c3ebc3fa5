/*
 * Gives a test its own directory under the system's temporary one, joins the names of files to
 * that path, and deletes the tree when the object's scope ends. A second guard notes the process's
 * current directory before changing it and goes back afterwards. Listing puts one level of names
 * into a sorted set, whatever order the file system returns.
 */
#include "support/temp_dir.h"

#include <sys/xattr.h>

#include <atomic>
#include <cerrno>
#include <fstream>
#include <random>
#include <sstream>

namespace kaven::test {
namespace fs = std::filesystem;

TempDir::TempDir() {
  // The random number keeps apart test programs that run at the same time; the serial keeps apart
  // the directories made within one program.
  static std::atomic<unsigned> serial{0};
  std::random_device random;
  std::ostringstream name;
  name << "kaven-test-" << random() << "-" << serial++;
  path_ = fs::temp_directory_path() / name.str();
  fs::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Read-only files are removed too: make everything writable first.
  for (auto& entry : fs::recursive_directory_iterator(path_, ignored))
    fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(path_, ignored);
}

std::string TempDir::dos() const { return "C:" + path_.string() + "/"; }

void TempDir::write(std::string_view name, std::string_view bytes) const {
  const fs::path file = path_ / fs::path(std::string(name));
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TempDir::read(std::string_view name) const {
  // A file that cannot be opened reads as an empty string with no error; exists() tells the two
  // apart.
  std::ifstream in(path_ / fs::path(std::string(name)), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool TempDir::exists(std::string_view name) const {
  return fs::exists(path_ / fs::path(std::string(name)));
}

bool TempDir::keepsExtendedAttributes() const {
  const fs::path probe = path_ / ".extended-attributes-probe";
  write(probe.filename().string(), "");
  // Only ENOTSUP counts as having none: a full disk or a refused permission still gives true.
  const bool none = setxattr(probe.c_str(), "user.kaven.probe", "1", 1, 0) != 0 && errno == ENOTSUP;
  std::error_code ignored;
  fs::remove(probe, ignored);
  return !none;
}

ChangeDir::ChangeDir(const fs::path& to) : from_(fs::current_path()) { fs::current_path(to); }
ChangeDir::~ChangeDir() {
  std::error_code ignored;
  fs::current_path(from_, ignored);
}

std::set<std::string> Listing(const std::filesystem::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.insert(entry.path().filename());
  return names;
}

}  // namespace kaven::test
