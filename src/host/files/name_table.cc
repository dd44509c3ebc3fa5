/*
 * Stores names end to end in one string and finds them by hashing into an index of span numbers,
 * probing slot by slot. add and find share slotOf, so both follow the same probe path. Nothing is
 * ever removed, which lets an empty slot end a search.
 */
#include "host/files/name_table.h"

namespace kaven::host {
namespace {

// FNV-1a: names are short, and one multiplication a byte is all they need.
std::uint64_t HashOf(std::string_view name) {
  std::uint64_t hash = 14695981039346656037ULL;
  for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
  return hash;
}

}  // namespace

std::size_t NameTable::slotOf(std::string_view name, std::uint64_t hash) const {
  // The mask needs a power of two, which grow keeps (64, then doubled), and an index that is not
  // empty.
  const std::size_t mask = index_.size() - 1;
  for (std::size_t slot = static_cast<std::size_t>(hash ^ (hash >> 29)) & mask;;
       slot = (slot + 1) & mask) {
    const std::uint32_t at = index_[slot];
    if (at == 0 || nameOf(spans_[at - 1]) == name) return slot;
  }
}

// The index stays at most half full, so that a probe ends soon.
void NameTable::grow() {
  std::vector<std::uint32_t> old = std::move(index_);
  index_.assign(old.empty() ? 64 : old.size() * 2, 0);
  for (const std::uint32_t number : old) {
    if (number == 0) continue;
    const std::string_view name = nameOf(spans_[number - 1]);
    index_[slotOf(name, HashOf(name))] = number;
  }
}

bool NameTable::add(std::string_view name, unsigned char type) {
  // Growing comes first because it moves slots. With 64 slots, 32 names fit; the 33rd makes 66 >
  // 64 and doubles the index.
  if ((spans_.size() + 1) * 2 > index_.size()) grow();
  const std::size_t slot = slotOf(name, HashOf(name));
  if (index_[slot] != 0) return false;
  spans_.push_back({static_cast<std::uint32_t>(chars_.size()),
                    static_cast<std::uint32_t>(name.size()), type});
  chars_.append(name);
  index_[slot] = static_cast<std::uint32_t>(spans_.size());
  return true;
}

bool NameTable::find(std::string_view name, Entry& entry) const {
  if (index_.empty()) return false;
  const std::uint32_t number = index_[slotOf(name, HashOf(name))];
  if (number == 0) return false;
  // The view in entry lasts until the next add, which may move chars_.
  entry = at(number - 1);
  return true;
}

NameTable::Entry NameTable::at(std::size_t i) const {
  return {nameOf(spans_[i]), spans_[i].type};
}

}  // namespace kaven::host
