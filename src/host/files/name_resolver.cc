/*
 * Turns the components of a DOS path into a host path and answers whether a regular file stands
 * there. resolve first tries the path as written with one stat, and otherwise walks it from the
 * root or current directory, where lookup asks the disk for the exact name before going to a
 * listing for another spelling. Within a trusted scope, trustedListing and openDirectory get ahead
 * of that walk through the host directories hostDirectory keeps. Listings, aliases, host
 * directories, counts and descriptors belong together: forget drops them at once, at the latest
 * when the outermost scope ends.
 */
#include "host/files/name_resolver.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace kaven::host {
namespace {

std::string CurrentHostDirectory() {
  char shortPath[512];
  if (getcwd(shortPath, sizeof shortPath) != nullptr) return shortPath;
  std::string path(4096, '\0');
  // ERANGE alone means the buffer was too small, so it doubles: 4096, 8192 and so on. Another
  // failure gives ".", which still works as the start of a relative path.
  while (getcwd(path.data(), path.size()) == nullptr) {
    if (errno != ERANGE) return ".";
    path.resize(path.size() * 2);
  }
  path.resize(path.find('\0'));
  return path;
}

// The host path of the directories of dosPath, every component as written.
std::string LiteralDirectory(std::string_view start, const DosPath& dosPath) {
  size_t length = start.size();
  for (const std::string& part : dosPath.directories) length += part.size() + 1;
  std::string directory(start);
  directory.reserve(length + dosPath.name.size() + 1);
  for (const std::string& part : dosPath.directories) {
    // A start of "/" ends in the separator already, so "/" and "src" give "/src", while "." gives
    // "./src". back() needs start not to be empty.
    if (directory.back() != '/') directory += '/';
    directory += part;
  }
  return directory;
}

// A directory looked into this often while its listing may be trusted is
// read whole: a stat of one name costs about as much as taking some tens of
// names from a listing, and a directory asked about that often is likely to
// be asked about many more of its names (the modules of a build, their
// object files).
constexpr int kListAfter = 32;

// Every name of a directory with the type of its entry; false when the
// directory cannot be read.
bool ReadNames(const std::string& directory, NameTable& types) {
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) return false;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    // Some file systems report DT_UNKNOWN here; it is kept as it is, and regularFile then asks
    // with a stat.
    if (name != "." && name != "..") types.add(name, entry->d_type);
  }
  closedir(dir);
  return true;
}

bool IsDirectory(const NameResolver::Resolved& r) {
  struct stat st;
  if (r.statusKnown) return S_ISDIR(r.status.st_mode);
  return stat(r.path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string JoinHostPath(const std::string& directory, const std::string& name) {
  std::string path;
  path.reserve(directory.size() + name.size() + 1);
  path = directory;
  // An empty directory counts as the root: "" and "a" give "/a".
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
}

std::string AbsoluteHostPath(const std::string& path) {
  if (path.starts_with('/')) return path;
  return JoinHostPath(CurrentHostDirectory(), path.starts_with("./") ? path.substr(2) : path);
}

NameResolver::~NameResolver() { forget(); }

// Pointers and descriptors handed out from the kept tables (listings, their names, host
// directories) are dead after this, so callers must not hold them across it.
void NameResolver::forget() {
  cache_.clear();
  sameAs_.clear();
  directories_.clear();
  lookups_.clear();
  for (const auto& [directory, fd] : directoryFds_) ::close(fd);
  directoryFds_.clear();
}

void NameResolver::made(const std::string& directory, const std::string& name) {
  struct stat st;
  if (stat(directory.c_str(), &st) != 0) return forget();
  // Matched by device and inode, not by key, so the directory may be spelled otherwise than when
  // it was listed.
  for (auto& [key, kept] : cache_) {
    if (kept.device != st.st_dev || kept.inode != st.st_ino) continue;
    // add returns false for a name already listed; the sorted and folded names then still hold and
    // need no rebuilding.
    if (kept.types.add(name, DT_REG)) {
      kept.ordered = kept.folded = false;
      kept.names.clear();
      kept.byFoldedName.clear();
    }
    // Making the file moved the directory's own time. Without taking the new time over, listing
    // would find the entry out of date after distrust and read the directory again.
    kept.seconds = st.st_mtim.tv_sec;
    kept.nanoseconds = st.st_mtim.tv_nsec;
  }
  lookups_.clear();
}

void NameResolver::endScope() {
  if (depth_ > 0 && --depth_ == 0) forget();
}

void NameResolver::Listing::order() {
  if (ordered) return;
  names.reserve(types.size());
  for (size_t i = 0; i < types.size(); ++i) names.emplace_back(types.at(i).name);
  std::sort(names.begin(), names.end());
  ordered = true;
}

void NameResolver::Listing::fold() {
  if (folded) return;
  for (size_t i = 0; i < types.size(); ++i) {
    const std::string_view name = types.at(i).name;
    auto [at, fresh] = byFoldedName.try_emplace(FoldedName(name), name);
    // The result must not depend on the order readdir gave. If "makefile" came first and
    // "Makefile" follows, the latter replaces it, as 'M' (77) sorts before 'm' (109).
    if (!fresh && name < at->second) at->second = name;
  }
  folded = true;
}

// The name put in entry is a view into types, good only until a name is added or the listing is
// replaced.
bool NameResolver::Listing::entryFor(std::string_view name, NameTable::Entry& entry) {
  if (types.find(name, entry)) return true;
  // The first name looked for so (a file about to be made: that no other
  // name stands for it) goes through the names once; the folded names are
  // made for more.
  if (!folded && !looked) {
    looked = true;
    bool found = false;
    for (size_t i = 0; i < types.size(); ++i) {
      const NameTable::Entry candidate = types.at(i);
      if (SameName(candidate.name, name) && (!found || candidate.name < entry.name)) {
        entry = candidate;
        found = true;
      }
    }
    return found;
  }
  fold();
  const auto match = byFoldedName.find(FoldedName(name));
  return match != byFoldedName.end() && types.find(match->second, entry);
}

NameResolver::Listing* NameResolver::listing(const std::string& directory) {
  // While trusted, a kept listing is returned without a single system call; after distrust the
  // stat below has to confirm it first.
  if (depth_ > 0 && trusted_) {
    const auto alias = sameAs_.find(directory);
    const auto kept = cache_.find(alias == sameAs_.end() ? directory : alias->second);
    if (kept != cache_.end()) return &kept->second;
  }
  struct stat st;
  if (stat(directory.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return nullptr;
  if (depth_ > 0) {
    const auto same = [&st](const Listing& kept) {
      return kept.device == st.st_dev && kept.inode == st.st_ino &&
             kept.seconds == st.st_mtim.tv_sec && kept.nanoseconds == st.st_mtim.tv_nsec;
    };
    const auto kept = cache_.find(directory);
    if (kept != cache_.end() && same(kept->second)) return &kept->second;
    // The same directory under another name ("." and its full path): read
    // once all the same.
    if (kept == cache_.end())
      for (auto& [name, other] : cache_)
        if (same(other)) {
          sameAs_[directory] = name;
          return &other;
        }
  }
  Listing fresh;
  // The stamp comes from the stat made before the reading. Taken afterwards, it could carry the
  // time of a change that the names read had missed.
  fresh.device = st.st_dev;
  fresh.inode = st.st_ino;
  fresh.seconds = st.st_mtim.tv_sec;
  fresh.nanoseconds = st.st_mtim.tv_nsec;
  if (!ReadNames(directory, fresh.types)) return nullptr;
  // Map entries stay where they are when others are added, so the pointer outlasts further
  // listings in the scope. Outside a scope the next listing overwrites scratch_.
  Listing& slot = depth_ > 0 ? cache_[directory] : scratch_;
  slot = std::move(fresh);
  return &slot;
}

const std::vector<std::string>* NameResolver::names(const std::string& directory) {
  Listing* found = listing(directory);
  if (found == nullptr) return nullptr;
  found->order();
  return &found->names;
}

// Kept answers are returned unchecked, so both callers test depth_ and trusted_ first. The key
// keeps the leading slash: "/a/b/" and "a/b/" are different directories.
const std::string* NameResolver::hostDirectory(const DosPath& dosPath) {
  key_.clear();
  if (dosPath.absolute) key_ += '/';
  for (const std::string& part : dosPath.directories) {
    key_ += part;
    key_ += '/';
  }
  if (const auto kept = directories_.find(key_); kept != directories_.end()) return &kept->second;
  std::string key = key_;
  std::string directory = dosPath.absolute ? "/" : ".";
  if (!dosPath.directories.empty()) {
    // The last directory becomes the name to resolve: for a\b\c.c the parent has directories {a}
    // and name b. A failure is not kept, so the next call looks again.
    DosPath parent{dosPath.absolute, dosPath.directories, dosPath.directories.back()};
    parent.directories.pop_back();
    const Resolved r = resolve(parent);
    if (r.code != 0 || !IsDirectory(r)) return nullptr;
    directory = r.path;
  }
  return &directories_.emplace(std::move(key), std::move(directory)).first->second;
}

NameResolver::Listing* NameResolver::trustedListing(const DosPath& dosPath,
                                                    const std::string*& directory) {
  if (depth_ == 0 || !trusted_) return nullptr;
  directory = hostDirectory(dosPath);
  if (directory == nullptr) return nullptr;
  if (const auto kept = cache_.find(*directory); kept != cache_.end()) return &kept->second;
  // Calls 1 to 31 for a directory return nullptr and leave the caller to its own way; the 32nd
  // reads the listing.
  return ++lookups_[*directory] < kListAfter ? nullptr : listing(*directory);
}

int NameResolver::directoryFd(const std::string& directory) {
  if (const auto kept = directoryFds_.find(directory); kept != directoryFds_.end())
    return kept->second;
  // O_PATH asks for no read permission on the directory, and O_CLOEXEC keeps the descriptor out of
  // programs started later. forget closes it, not the caller.
  const int fd = ::open(directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) directoryFds_.emplace(directory, fd);
  return fd;
}

bool NameResolver::openDirectory(const DosPath& dosPath, OpenDirectory& directory) {
  if (depth_ == 0 || !trusted_) return false;
  directory.path = hostDirectory(dosPath);
  if (directory.path == nullptr) return false;
  directory.fd = directoryFd(*directory.path);
  return directory.fd >= 0;
}

int NameResolver::regularFile(const DosPath& dosPath) {
  const std::string* directory = nullptr;
  if (Listing* kept = trustedListing(dosPath, directory)) {
    NameTable::Entry entry;
    // A trusted listing settles a missing name without asking the disk. Only links and entries of
    // unknown type need the stat below.
    if (dosPath.name.empty() || !kept->entryFor(dosPath.name, entry)) return 2;
    if (entry.type == DT_REG) return 0;
    if (entry.type != DT_LNK && entry.type != DT_UNKNOWN) return 2;
    struct stat st;
    const std::string path = JoinHostPath(*directory, std::string(entry.name));
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? 0 : 2;
  }
  const Resolved r = resolve(dosPath);
  if (r.code != 0) return r.code;
  struct stat st;
  if (r.statusKnown) st = r.status;
  else if (stat(r.path.c_str(), &st) != 0) return 2;
  return S_ISREG(st.st_mode) ? 0 : 2;
}

bool NameResolver::lookup(const std::string& directory, const std::string& name,
                          std::string& found) {
  struct stat st;
  // lstat lets a dangling link count as present under its own name. "." and ".." are taken
  // directly because ReadNames leaves them out of listings.
  if (name == "." || name == ".." || lstat(JoinHostPath(directory, name).c_str(), &st) == 0) {
    found = name;
    return true;
  }
  Listing* names = listing(directory);
  NameTable::Entry entry;
  if (names == nullptr || !names->entryFor(name, entry)) return false;
  found = entry.name;
  return true;
}

// A path that is there exactly as written needs no directory read: an exact
// match wins at every component, so one stat of the whole path answers.  A
// relative path stays relative ("./..."), so that no lookup of the current
// directory is needed either.
bool NameResolver::resolveAsWritten(const DosPath& dosPath, Resolved& result) {
  if (dosPath.name.empty()) return false;
  result.directory = LiteralDirectory(dosPath.absolute ? "/" : ".", dosPath);
  result.path = JoinHostPath(result.directory, dosPath.name);
  if (stat(result.path.c_str(), &result.status) != 0) return false;
  result.name = dosPath.name;
  result.statusKnown = true;
  return true;
}

// A dangling link fails the stat as written but is found by the walk, so code 0 with statusKnown
// false does not promise that a stat of path succeeds.
NameResolver::Resolved NameResolver::resolve(const DosPath& dosPath) {
  Resolved result;
  if (resolveAsWritten(dosPath, result)) return result;
  std::string current = dosPath.absolute ? "/" : CurrentHostDirectory();
  std::string found;
  for (const std::string& part : dosPath.directories) {
    if (result.code == 0 && !lookup(current, part, found)) result.code = 3;
    current = JoinHostPath(current, result.code == 0 ? found : part);
  }
  struct stat st;
  // lookup shows only that the last directory's name exists; without this check a file in its
  // place would end as code 2 instead of 3.
  if (result.code == 0 && !dosPath.directories.empty() &&
      (stat(current.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)))
    result.code = 3;
  result.directory = current;
  result.name = dosPath.name;
  if (result.code == 0) {
    if (dosPath.name.empty() || !lookup(current, dosPath.name, found)) result.code = 2;
    else result.name = found;
  }
  result.path = result.name.empty() ? current : JoinHostPath(current, result.name);
  return result;
}

}  // namespace kaven::host
