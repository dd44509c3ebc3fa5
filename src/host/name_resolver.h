// Finding the host names of a DOS path, one component at a time: an exact
// match wins; otherwise the first name in byte order that matches without
// regard to case.  The directory listings read for that are kept while a
// listing scope is open.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/dos_names.h"

namespace kaven::host {

class NameResolver {
 public:
  struct Resolved {
    int code = 0;           // 0 found; 2 the last component is not there; 3 a directory is not
    std::string path;       // the host path (names not found kept as given)
    std::string directory;  // the host path of the directory of the last component
    std::string name;       // the last component as it stands on disk, or as given
  };

  Resolved resolve(const DosPath& dosPath);
  // The names of a directory in byte order; nullptr when it cannot be read.
  const std::vector<std::string>* names(const std::string& directory);

  void beginScope() { ++depth_; }
  void endScope();
  // Forgets every listing kept: names were made, removed or changed.
  void forget() { cache_.clear(); }

 private:
  struct Listing {
    std::uint64_t device = 0, inode = 0;
    std::int64_t seconds = 0, nanoseconds = 0;
    std::vector<std::string> names;
    std::unordered_map<std::string, std::string> byFoldedName;  // the first in byte order
  };

  const Listing* listing(const std::string& directory);
  // The name of an entry of directory that stands for name, if any.
  bool lookup(const std::string& directory, const std::string& name, std::string& found);

  std::map<std::string, Listing> cache_;
  Listing scratch_;  // the listing of the last lookup outside a scope
  int depth_ = 0;
};

// directory + "/" + name.
std::string JoinHostPath(const std::string& directory, const std::string& name);

}  // namespace kaven::host
