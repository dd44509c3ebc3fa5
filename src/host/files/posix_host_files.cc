#include "host/files/posix_host_files.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace kaven::host {

namespace fs = std::filesystem;

std::string PosixHostFiles::currentDirectory() {
  std::error_code error;
  std::string here = fs::current_path(error).string();
  return error ? std::string() : here;
}

std::string PosixHostFiles::makePrivateDirectory(const std::string& root, std::string_view prefix) {
  std::string pattern = root + "/" + std::string(prefix) + "XXXXXX";
  return ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

void PosixHostFiles::removeTree(const std::string& path) {
  std::error_code error;
  fs::remove_all(path, error);
}

bool PosixHostFiles::writeFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

std::string PosixHostFiles::readFile(const std::string& path, std::uint64_t offset) {
  std::ifstream in(path, std::ios::binary);
  if (offset > 0) in.seekg(static_cast<std::streamoff>(offset));
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool PosixHostFiles::exists(const std::string& path) {
  std::error_code error;
  return fs::exists(path, error);
}

bool PosixHostFiles::isDirectory(const std::string& path) {
  std::error_code error;
  return fs::is_directory(path, error);
}

bool PosixHostFiles::isExecutableFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

FileHead PosixHostFiles::fileHead(const std::string& path, std::size_t count) {
  FileHead head;
  std::error_code error;
  if (!fs::is_regular_file(path, error)) return head;
  head.size = fs::file_size(path, error);
  if (error) return head;
  std::ifstream in(path, std::ios::binary);
  head.bytes.resize(count);
  in.read(head.bytes.data(), static_cast<std::streamsize>(count));
  head.bytes.resize(static_cast<std::size_t>(in.gcount()));
  head.regular = static_cast<bool>(in) || in.eof();
  return head;
}

std::vector<std::string> PosixHostFiles::listDirectory(const std::string& path) {
  std::vector<std::string> names;
  std::error_code error;
  for (fs::directory_iterator it(path, error), end; !error && it != end; it.increment(error))
    names.push_back(it->path().filename().string());
  return names;
}

std::string PosixHostFiles::makeDirectoryLink(const std::string& target, const std::string& link) {
  std::error_code error;
  fs::create_directory_symlink(target, link, error);
  return error ? error.message() : std::string();
}

}  // namespace kaven::host
