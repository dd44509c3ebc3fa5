// The names of one directory with the type of each entry, for lookups by
// exact name: the characters of every name in one block, found through an
// open-addressed index, so that a directory of thousands of names costs a
// few allocations, not one or two a name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kaven::host {

class NameTable {
 public:
  struct Entry {
    std::string_view name;
    unsigned char type = 0;  // DT_REG, DT_DIR, ...
  };

  // Takes name in with its type; false when the name is there already.
  bool add(std::string_view name, unsigned char type);
  // The entry of exactly this name; false when there is none.
  bool find(std::string_view name, Entry& entry) const;
  std::size_t size() const { return spans_.size(); }
  // The i-th name taken in, 0 <= i < size().
  Entry at(std::size_t i) const;

 private:
  struct Span {
    std::uint32_t offset, length;
    unsigned char type;
  };
  std::string_view nameOf(const Span& span) const {
    return {chars_.data() + span.offset, span.length};
  }
  // The slot of name in index_: where it is, or the empty one where it goes.
  std::size_t slotOf(std::string_view name, std::uint64_t hash) const;
  void grow();

  std::string chars_;
  std::vector<Span> spans_;
  std::vector<std::uint32_t> index_;  // span number + 1; 0 for an empty slot
};

}  // namespace kaven::host
