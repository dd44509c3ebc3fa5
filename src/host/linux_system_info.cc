#include "host/linux_system_info.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "host/file_system.h"

namespace kaven::host {
namespace {

namespace fs = std::filesystem;

std::string Executable() {
  std::string path(4096, '\0');
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
  if (length <= 0 || static_cast<size_t>(length) >= path.size()) return {};
  path.resize(static_cast<size_t>(length));
  return path;
}

bool IsAbsoluteDirectory(const char* path) { return path != nullptr && path[0] == '/'; }

// $XDG_DATA_HOME, or ~/.local/share; empty when neither can be had.
std::string UserDataHome(const InstallFacts& facts) {
  if (IsAbsoluteDirectory(facts.xdgDataHome)) return facts.xdgDataHome;
  if (IsAbsoluteDirectory(facts.home)) return std::string(facts.home) + "/.local/share";
  return {};
}

// A host directory as DOS text with the drive in front and a final
// separator.
std::string AsDosDirectory(const fs::path& directory) {
  std::string text = directory.lexically_normal().string();
  if (text.empty() || text.back() != '/') text += '/';
  return std::string(1, kDrive) + ":" + text;
}

InstallFacts FactsOfThisRun() {
  return {.executable = Executable(),
          .xdgDataHome = std::getenv("XDG_DATA_HOME"),
          .home = std::getenv("HOME")};
}

}  // namespace

OwnFiles FindOwnFiles(const InstallFacts& facts) {
  const fs::path bin = fs::path(facts.executable).parent_path();
  if (bin.filename() != "bin") return {};
  const fs::path share = bin.parent_path() / "share" / "kaven";
  std::error_code error;
  if (!fs::is_regular_file(share / "kaven.hlp", error)) return {};
  const std::string dataHome = UserDataHome(facts);
  if (dataHome.empty()) return {};
  return {.directory = AsDosDirectory(fs::path(dataHome) / "kaven"),
          .helpDirectory = AsDosDirectory(share)};
}

std::string OwnDirectoryInUse() {
  const InstallFacts facts = FactsOfThisRun();
  const OwnFiles own = FindOwnFiles(facts);
  if (!own.directory.empty()) return own.directory.substr(2);
  if (facts.executable.empty()) return {};
  return fs::path(facts.executable).parent_path().string() + "/";
}

std::string LinuxSystemInfo::programPath() {
  const std::string path = Executable();
  return path.empty() ? std::string() : std::string(1, kDrive) + ":" + path;
}

OwnFiles LinuxSystemInfo::ownFiles() { return FindOwnFiles(FactsOfThisRun()); }

void LinuxSystemInfo::makeOwnDirectory() {
  const OwnFiles own = ownFiles();
  if (own.directory.empty()) return;
  std::error_code error;
  fs::create_directories(own.directory.substr(2), error);
}

}  // namespace kaven::host
