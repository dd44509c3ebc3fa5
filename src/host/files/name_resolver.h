// Finding the host names of a DOS path, one component at a time: an exact
// match wins; otherwise the first name in byte order that matches without
// regard to case.  The directory listings read for that are kept while a
// listing scope is open.  Until a program may have run within the scope,
// they are trusted as read: a directory looked into again and again (the
// modules of a build, their object files) is then read only once.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/files/dos_names.h"
#include "host/files/name_table.h"

namespace kaven::host {

class NameResolver {
 public:
  struct Resolved {
    int code = 0;  // 0 found; 2 the last component is not there; 3 a directory is not
    // The host path (names not found kept as given), and that of the
    // directory of the last component; both relative to the current
    // directory ("./...") when the path was, and found as written.
    std::string path;
    std::string directory;
    std::string name;  // the last component as it stands on disk, or as given
    // The status of path (stat, links followed) when the resolving read it
    // already: the path was there exactly as written.  Otherwise the caller
    // reads it.
    bool statusKnown = false;
    struct stat status {};
  };

  NameResolver() = default;
  ~NameResolver();
  NameResolver(const NameResolver&) = delete;
  NameResolver& operator=(const NameResolver&) = delete;

  Resolved resolve(const DosPath& dosPath);

  // The directory of a path, open for lookups of one name in it.
  struct OpenDirectory {
    int fd = -1;
    const std::string* path = nullptr;  // its host path
  };
  // The directory of dosPath's last component while listings are trusted:
  // found once for the scope and kept open with the listings; false outside
  // a trusted scope or when it cannot be opened (resolve the path then).
  bool openDirectory(const DosPath& dosPath, OpenDirectory& directory);
  // 0 when a regular file (links followed) is at dosPath, else 2 or 3 as in
  // Resolved::code.
  int regularFile(const DosPath& dosPath);
  // The names of a directory in byte order; nullptr when it cannot be read.
  const std::vector<std::string>* names(const std::string& directory);

  void beginScope() {
    if (depth_++ == 0) trusted_ = true;
  }
  void endScope();
  // A program is about to run, which may change any directory: from now on
  // a kept listing is checked against its directory before each use.
  void distrust() {
    trusted_ = false;
    lookups_.clear();
  }
  // Forgets every listing kept: names were made, removed or changed.
  void forget();
  // This process made the regular file name in the host directory, and
  // changed nothing else: a kept listing of the directory takes the name
  // in and stays good.
  void made(const std::string& directory, const std::string& name);

 private:
  struct Listing {
    std::uint64_t device = 0, inode = 0;
    std::int64_t seconds = 0, nanoseconds = 0;
    // Every name, with the type of its entry (DT_REG, DT_DIR, ...).
    NameTable types;
    // Made from the names when first needed, each in one pass over them
    // (a lookup needs no sorted listing).
    bool ordered = false;
    std::vector<std::string> names;  // in byte order
    bool folded = false;
    std::unordered_map<std::string, std::string> byFoldedName;  // the first in byte order
    bool looked = false;  // one name has been looked for without regard to case

    void order();
    void fold();
    // The entry that stands for name: its own, else the first in byte order
    // that matches without regard to case; false when none does.
    bool entryFor(std::string_view name, NameTable::Entry& entry);
  };

  Listing* listing(const std::string& directory);
  // The host directory that holds the last component of dosPath, kept for
  // the scope while the listings are trusted; nullptr when there is none.
  const std::string* hostDirectory(const DosPath& dosPath);
  // The directory open for lookups relative to it; -1 when it cannot be.
  int directoryFd(const std::string& directory);
  // The listing of the directory of dosPath, while the listings are trusted
  // and once that directory has been looked into often enough to be worth
  // reading whole; nullptr otherwise.
  Listing* trustedListing(const DosPath& dosPath, const std::string*& directory);
  // Resolves a path found exactly as written; false when it is not there so
  // (the slow way then fills result anew).
  bool resolveAsWritten(const DosPath& dosPath, Resolved& result);
  // The name of an entry of directory that stands for name, if any.
  bool lookup(const std::string& directory, const std::string& name, std::string& found);

  std::map<std::string, Listing> cache_;
  std::map<std::string, std::string> sameAs_;  // another name of a directory kept, its key
  Listing scratch_;  // the listing of the last lookup outside a scope
  std::unordered_map<std::string, std::string> directories_;  // DOS directories, host paths
  std::unordered_map<std::string, int> lookups_;              // by host directory, while trusted
  std::unordered_map<std::string, int> directoryFds_;         // kept with the listings
  std::string key_;                                           // hostDirectory's, reused
  bool trusted_ = false;
  int depth_ = 0;
};

// directory + "/" + name.
std::string JoinHostPath(const std::string& directory, const std::string& name);
// A host path from the root: a relative one from the current directory.
std::string AbsoluteHostPath(const std::string& path);

}  // namespace kaven::host
