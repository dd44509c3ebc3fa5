/*
 * Works on files by host path and reports trouble through return values, such as false or an empty
 * string. Private directories carry their maker's process id in the name, so a later run can tell
 * which ones belong to processes that have ended and remove them. Pipes stay in pipes_ from
 * makePipe on: writeFile looks there to choose between a pipe and a plain file, and removeTree
 * closes their descriptors before it deletes the paths.
 */
#include "host/files/posix_host_files.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "host/files/temporary_files.h"

namespace kaven::host {
namespace {

namespace fs = std::filesystem;

// The process that made a private directory named prefix, its id, "-" and
// six characters; 0 when the name is not one of those.
pid_t MakerOf(std::string_view name, std::string_view prefix) {
  if (!name.starts_with(prefix)) return 0;
  name.remove_prefix(prefix.size());
  const std::size_t dash = name.find('-');
  // Seven is the dash and six characters: with the prefix gone, 1234-Ab3xYz has its dash at 4 and
  // a size of 11. The digits must then fill the whole part before the dash, so 12x4 gives 0.
  if (dash == std::string_view::npos || name.size() != dash + 7) return 0;
  pid_t pid = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + dash, pid);
  return error == std::errc() && end == name.data() + dash && pid > 0 ? pid : 0;
}

// Signal 0 is not delivered but only tests for the process; an error other than ESRCH, such as
// EPERM for another user's process, still means it is there.
bool Runs(pid_t pid) { return ::kill(pid, 0) == 0 || errno != ESRCH; }

}  // namespace

PosixHostFiles::~PosixHostFiles() {
  for (const auto& [path, fd] : pipes_) ::close(fd);
}

std::string PosixHostFiles::currentDirectory() {
  std::error_code error;
  std::string here = fs::current_path(error).string();
  return error ? std::string() : here;
}

std::string PosixHostFiles::makePrivateDirectory(const std::string& root, std::string_view prefix) {
  std::string pattern = root + "/" + std::string(prefix) + std::to_string(::getpid()) + "-XXXXXX";
  // Noted before a signal's handler can find it on the disk.
  const EndingSignalsHeld held;
  if (::mkdtemp(pattern.data()) == nullptr) return "";
  NoteTemporaryDirectory(pattern);
  return pattern;
}

void PosixHostFiles::removeAbandonedDirectories(const std::string& root, std::string_view prefix) {
  for (const std::string& name : listDirectory(root)) {
    const pid_t maker = MakerOf(name, prefix);
    if (maker == 0 || maker == ::getpid() || Runs(maker)) continue;
    const std::string path = root + "/" + name;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid())
      removeTree(path);
  }
}

void PosixHostFiles::removeTree(const std::string& path) {
  // The slash keeps a sibling apart: removing /tmp/a must not close a pipe at /tmp/ab.
  const std::string below = path + "/";
  for (auto it = pipes_.begin(); it != pipes_.end();) {
    if (it->first != path && !it->first.starts_with(below)) {
      ++it;
      continue;
    }
    ::close(it->second);
    it = pipes_.erase(it);
  }
  std::error_code error;
  fs::remove_all(path, error);
  // Comes last, so that a signal during the removal still finds the directory noted.
  ForgetTemporaryFile(path);
}

bool PosixHostFiles::makePipe(const std::string& path) {
  if (::mkfifo(path.c_str(), 0600) != 0) return false;
  // Read and write: the open waits for no reader, and a write never finds
  // the pipe without one.
  const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  pipes_[path] = fd;
  return true;
}

bool PosixHostFiles::writeFile(const std::string& path, std::string_view bytes) {
  // The descriptor does not block, so a pipe without room for the bytes gives false instead of a
  // wait.
  if (const auto pipe = pipes_.find(path); pipe != pipes_.end())
    return ::write(pipe->second, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Flushed before the test, since a full disk may show only when the buffer is written out.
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
  // Asking for more than there is sets both eofbit and failbit: with count 64 and a 10-byte file,
  // gcount is 10 and eof makes it a success. A file that cannot be opened fails without eof.
  head.regular = static_cast<bool>(in) || in.eof();
  return head;
}

std::vector<std::string> PosixHostFiles::listDirectory(const std::string& path) {
  std::vector<std::string> names;
  std::error_code error;
  // An error midway ends the loop and leaves the names read so far.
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
