/*
 * Keeps a small fixed table of paths to delete if a signal ends the process. Note fills a free
 * slot, ForgetTemporaryFile frees it again, and RemoveTemporaryFiles, which may run in a signal
 * handler, deletes what is still held. The atomic state of a slot coordinates them without a lock,
 * and EndingSignalsHeld closes the gap between making a file and noting it.
 */
#include "host/files/temporary_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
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
  bool directory = false;
  char path[PATH_MAX] = {};
};
Slot g_slots[kSlots];

bool Note(std::string_view path, bool directory) {
  // One byte must remain for the terminating NUL.
  if (path.size() >= PATH_MAX) return false;
  for (Slot& slot : g_slots) {
    int expected = kFree;
    // kFilling claims the slot while its path is incomplete; the handler passes it over until
    // kHeld is stored last.
    if (!slot.state.compare_exchange_strong(expected, kFilling)) continue;
    std::memcpy(slot.path, path.data(), path.size());
    slot.path[path.size()] = '\0';
    slot.directory = directory;
    slot.state.store(kHeld);
    return true;
  }
  return false;
}

// Async-signal-safe: the entries of the directory, then the directory.
void RemoveDirectory(const char* path) {
  const int dir = ::open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir >= 0) {
    alignas(8) char buffer[4096];
    // opendir may allocate memory, which a signal handler must not do, so the entries are read by
    // the raw system call.
    for (long n; (n = ::syscall(SYS_getdents64, dir, buffer, sizeof buffer)) > 0;) {
      for (long at = 0; at < n;) {
        const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
        at += entry->d_reclen;
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0) ::unlinkat(dir, name, 0);
      }
    }
    ::close(dir);
  }
  ::rmdir(path);
}

// The signals whose default ends kaven that another process may send.
void EndingSignals(sigset_t& set) {
  sigemptyset(&set);
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGXCPU,
                  SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGSTKFLT})
    sigaddset(&set, sig);
}

}  // namespace

bool NoteTemporaryFile(std::string_view path) { return Note(path, false); }
bool NoteTemporaryDirectory(std::string_view path) { return Note(path, true); }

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
    // The slot is given up before the removal, so a second handler that interrupts this one does
    // not take the same path.
    if (!slot.state.compare_exchange_strong(expected, kFree)) continue;
    if (slot.directory) RemoveDirectory(slot.path);
    else ::unlink(slot.path);
  }
}

EndingSignalsHeld::EndingSignalsHeld() {
  sigset_t ending;
  EndingSignals(ending);
  ::pthread_sigmask(SIG_BLOCK, &ending, &saved_);
}

EndingSignalsHeld::~EndingSignalsHeld() {
  ::pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
}

}  // namespace kaven::host
