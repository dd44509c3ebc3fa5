// PATH set for the length of a scope, and put back afterwards.
#pragma once

#include <stdlib.h>

#include <string>

namespace kaven::test {

class SearchPath {
 public:
  explicit SearchPath(const std::string& path) : saved_(::getenv("PATH") ? ::getenv("PATH") : "") {
    ::setenv("PATH", path.c_str(), 1);
  }
  ~SearchPath() { ::setenv("PATH", saved_.c_str(), 1); }
  SearchPath(const SearchPath&) = delete;
  SearchPath& operator=(const SearchPath&) = delete;

 private:
  std::string saved_;
};

}  // namespace kaven::test
