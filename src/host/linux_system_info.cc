/*
 * Tells an installed kaven from any other executable, using facts gathered afresh at each call. An
 * executable in a bin directory with the help file under the neighbouring share directory counts
 * as installed, and its files then go below the user's data directory. Empty OwnFiles can mean
 * either that kaven is not installed or that no data directory could be named; OwnFilesRefusal
 * tells the two apart.
 */
#include "host/linux_system_info.h"

#include <pwd.h>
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
  // readlink adds no terminator and cuts silently, so a result that fills all 4096 bytes may be
  // truncated and counts as unknown.
  if (length <= 0 || static_cast<size_t>(length) >= path.size()) return {};
  path.resize(static_cast<size_t>(length));
  return path;
}

bool IsAbsoluteDirectory(const char* path) { return path != nullptr && path[0] == '/'; }

// The home directory of the user running kaven in the password database;
// empty when it has none.
std::string PasswordHome() {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::string buffer(size > 0 ? static_cast<std::size_t>(size) : 4096, '\0');
  struct passwd entry {};
  struct passwd* found = nullptr;
  // ERANGE means the entry did not fit: the buffer doubles, 4096 to 8192 and on, until it has
  // reached 1 MiB. Any other failure leaves found null.
  while (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE &&
         buffer.size() < (1u << 20))
    buffer.resize(buffer.size() * 2);
  return found != nullptr && found->pw_dir != nullptr ? found->pw_dir : std::string();
}

// $XDG_DATA_HOME, or ~/.local/share; empty when neither can be had.
std::string UserDataHome(const InstallFacts& facts) {
  if (IsAbsoluteDirectory(facts.xdgDataHome)) return facts.xdgDataHome;
  if (IsAbsoluteDirectory(facts.home)) return std::string(facts.home) + "/.local/share";
  if (IsAbsoluteDirectory(facts.passwordHome.c_str())) return facts.passwordHome + "/.local/share";
  return {};
}

// The help file's directory of an installed kaven, PREFIX/share/kaven;
// empty for any other executable.
fs::path InstalledShare(const InstallFacts& facts) {
  const fs::path bin = fs::path(facts.executable).parent_path();
  if (bin.filename() != "bin") return {};
  const fs::path share = bin.parent_path() / "share" / "kaven";
  std::error_code error;
  // For /usr/bin/kaven this tests /usr/share/kaven/kaven.hlp; with the error code given, a failed
  // test counts as not installed instead of throwing.
  return fs::is_regular_file(share / "kaven.hlp", error) ? share : fs::path();
}

// A host directory as DOS text with the drive in front and a final
// separator.
std::string AsDosDirectory(const fs::path& directory) {
  // Normalising works on the text alone: /home/u/./kaven becomes /home/u/kaven, then gets its
  // final slash and the drive in front.
  std::string text = directory.lexically_normal().string();
  if (text.empty() || text.back() != '/') text += '/';
  return std::string(1, kDrive) + ":" + text;
}

InstallFacts FactsOfThisRun() {
  InstallFacts facts{.executable = Executable(),
                     .xdgDataHome = std::getenv("XDG_DATA_HOME"),
                     .home = std::getenv("HOME"),
                     .passwordHome = {}};
  // The database is asked only when the variables name nothing.
  if (UserDataHome(facts).empty()) facts.passwordHome = PasswordHome();
  return facts;
}

}  // namespace

OwnFiles FindOwnFiles(const InstallFacts& facts) {
  const fs::path share = InstalledShare(facts);
  if (share.empty()) return {};
  const std::string dataHome = UserDataHome(facts);
  if (dataHome.empty()) return {};
  return {.directory = AsDosDirectory(fs::path(dataHome) / "kaven"),
          .helpDirectory = AsDosDirectory(share)};
}

std::string OwnFilesRefusal(const InstallFacts& facts) {
  if (InstalledShare(facts).empty() || !UserDataHome(facts).empty()) return {};
  return "kaven: no home directory to keep kaven's files in: HOME is unset or not absolute, and "
         "the password database names none; set HOME or XDG_DATA_HOME";
}

std::string OwnFilesRefusal() { return OwnFilesRefusal(FactsOfThisRun()); }

std::string OwnDirectoryInUse() {
  const InstallFacts facts = FactsOfThisRun();
  // Without this check a refused run would fall through to the executable's own directory below.
  if (!OwnFilesRefusal(facts).empty()) return {};
  const OwnFiles own = FindOwnFiles(facts);
  // Drops the drive letter and its colon: C:/home/u/kaven/ gives /home/u/kaven/.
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
  // Makes missing parents too; an existing directory is no error, and a failure is not thrown.
  fs::create_directories(own.directory.substr(2), error);
}

}  // namespace kaven::host
