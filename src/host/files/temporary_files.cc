#include "host/files/temporary_files.h"

#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstring>

namespace kaven::host {
namespace {

// A slot is free, being filled (by the main line only) or holding a path
// the handler may remove.
enum : int { kFree = 0, kFilling = 1, kHeld = 2 };
constexpr int kSlots = 8;

struct Slot {
  std::atomic<int> state{kFree};
  char path[PATH_MAX] = {};
};
Slot g_slots[kSlots];

}  // namespace

bool NoteTemporaryFile(std::string_view path) {
  if (path.size() >= PATH_MAX) return false;
  for (Slot& slot : g_slots) {
    int expected = kFree;
    if (!slot.state.compare_exchange_strong(expected, kFilling)) continue;
    std::memcpy(slot.path, path.data(), path.size());
    slot.path[path.size()] = '\0';
    slot.state.store(kHeld);
    return true;
  }
  return false;
}

void ForgetTemporaryFile(std::string_view path) {
  for (Slot& slot : g_slots)
    if (slot.state.load() == kHeld && path == slot.path) {
      slot.state.store(kFree);
      return;
    }
}

void RemoveTemporaryFiles() {
  for (Slot& slot : g_slots) {
    int expected = kHeld;
    if (slot.state.compare_exchange_strong(expected, kFree)) unlink(slot.path);
  }
}

}  // namespace kaven::host
