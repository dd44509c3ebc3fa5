/*
 * Walks a DOS path from the root or the current directory, trying each component by its exact name
 * first and then in a listing keyed by folded name. After the first directory that fails, the
 * remaining parts are joined as given, so a path comes back even then. Listings are reused only
 * within a scope, and only while the directory's device, inode and modification time are
 * unchanged.
 */
#include "host/name_resolver.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace kaven::host {
namespace {

std::string CurrentHostDirectory() {
  std::string path(4096, '\0');
  while (getcwd(path.data(), path.size()) == nullptr) {
    if (errno != ERANGE) return ".";
    path.resize(path.size() * 2);
  }
  path.resize(path.find('\0'));
  return path;
}

bool ReadNames(const std::string& directory, std::vector<std::string>& names) {
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) return false;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return true;
}

}  // namespace

std::string JoinHostPath(const std::string& directory, const std::string& name) {
  if (!directory.empty() && directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

void NameResolver::endScope() {
  // Scopes nest: only the outermost end clears the cache, and an end without a begin does nothing.
  if (depth_ > 0 && --depth_ == 0) cache_.clear();
}

// The pointer is short-lived: outside a scope the next fresh listing overwrites scratch_, and
// inside one a changed directory read again or a cleared cache ends its use.
const NameResolver::Listing* NameResolver::listing(const std::string& directory) {
  struct stat st;
  if (stat(directory.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return nullptr;
  if (depth_ > 0) {
    const auto kept = cache_.find(directory);
    if (kept != cache_.end() && kept->second.device == st.st_dev &&
        kept->second.inode == st.st_ino && kept->second.seconds == st.st_mtim.tv_sec &&
        kept->second.nanoseconds == st.st_mtim.tv_nsec)
      return &kept->second;
  }
  Listing fresh;
  // These come from the stat made before the reading, so that a change during the reading can
  // still show as a difference at the next check.
  fresh.device = st.st_dev;
  fresh.inode = st.st_ino;
  fresh.seconds = st.st_mtim.tv_sec;
  fresh.nanoseconds = st.st_mtim.tv_nsec;
  if (!ReadNames(directory, fresh.names)) return nullptr;
  // emplace leaves an existing key alone, so of the sorted names README and readme the first,
  // README, keeps the folded key.
  for (const std::string& name : fresh.names) fresh.byFoldedName.emplace(FoldedName(name), name);
  Listing& slot = depth_ > 0 ? cache_[directory] : scratch_;
  slot = std::move(fresh);
  return &slot;
}

const std::vector<std::string>* NameResolver::names(const std::string& directory) {
  const Listing* found = listing(directory);
  return found == nullptr ? nullptr : &found->names;
}

bool NameResolver::lookup(const std::string& directory, const std::string& name,
                          std::string& found) {
  struct stat st;
  // lstat does not follow links, so a dangling link still counts as found.
  if (name == "." || name == ".." || lstat(JoinHostPath(directory, name).c_str(), &st) == 0) {
    found = name;
    return true;
  }
  const Listing* names = listing(directory);
  if (names == nullptr) return false;
  const auto match = names->byFoldedName.find(FoldedName(name));
  if (match == names->byFoldedName.end()) return false;
  found = match->second;
  return true;
}

NameResolver::Resolved NameResolver::resolve(const DosPath& dosPath) {
  Resolved result;
  std::string current = dosPath.absolute ? "/" : CurrentHostDirectory();
  std::string found;
  for (const std::string& part : dosPath.directories) {
    if (result.code == 0 && !lookup(current, part, found)) result.code = 3;
    current = JoinHostPath(current, result.code == 0 ? found : part);
  }
  struct stat st;
  // lookup proves only that a name exists: for /a/file/x, file passes the loop and is turned down
  // here with code 3.
  if (result.code == 0 && !dosPath.directories.empty() &&
      (stat(current.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)))
    result.code = 3;
  result.directory = current;
  result.name = dosPath.name;
  if (result.code == 0) {
    if (dosPath.name.empty() || !lookup(current, dosPath.name, found))
      result.code = 2;
    else
      result.name = found;
  }
  result.path = result.name.empty() ? current : JoinHostPath(current, result.name);
  return result;
}

}  // namespace kaven::host
