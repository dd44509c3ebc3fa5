/*
 * Puts a list of faults in front of a real file system. Each call that can fail first goes through
 * take(), which counts it, runs the test's hook and looks for a fault that matches; without one
 * the real call is made. Calls by handle or lock carry no path, so successful opens and creates
 * note theirs in paths_ and lockPaths_, and the calls that end a handle or lock drop the entry.
 * Faults that hit such an ending call still release the real handle or lock.
 */
#include "support/faulty_file_system.h"

#include <algorithm>

#include "host/files/dos_names.h"

namespace kaven::test {
namespace {

bool Holds(std::string_view path, const std::string& part) {
  // Both sides are folded, so "KAVEN.CFG" in a filter finds "kaven.cfg" in a path.
  return part.empty() || host::FoldedName(path).find(host::FoldedName(part)) != std::string::npos;
}

}  // namespace

Fault& FaultyFileSystem::fail(FsOp op, host::DosStatus status) {
  Fault& f = faults_.emplace_back();
  f.op = op;
  f.status = status;
  return f;
}

Fault& FaultyFileSystem::shortTransfer(FsOp op, std::int64_t bytes) {
  Fault& f = faults_.emplace_back();
  f.op = op;
  // A budget of 0 or more is what marks the fault as a short transfer; transfer() then never
  // answers with its status.
  f.budget = bytes;
  return f;
}

int FaultyFileSystem::calls(FsOp op) const {
  const auto n = calls_.find(op);
  return n == calls_.end() ? 0 : n->second;
}

Fault* FaultyFileSystem::take(FsOp op, std::string_view path) {
  ++calls_[op];
  // The hook runs before the faults are searched, so a fault it adds or clears already counts for
  // this same call.
  if (beforeCall) beforeCall(op, path);
  for (Fault& f : faults_) {
    if (f.op != op || !Holds(path, f.path) || f.remaining == 0) continue;
    // With after(1).times(1) the first match lowers skip to 0 and passes, the second lowers
    // remaining to 0 and fails, and later ones pass. A call skipped here may still be taken by a
    // fault added later; otherwise the earliest added wins.
    if (f.skip > 0) {
      --f.skip;
      continue;
    }
    if (f.remaining > 0) --f.remaining;
    return &f;
  }
  return nullptr;
}

std::string FaultyFileSystem::pathOf(int handle) const {
  const auto p = paths_.find(handle);
  // A handle not noted gives an empty path, which only a fault without a path filter matches.
  return p == paths_.end() ? std::string() : p->second;
}

// handle is read here, after the real call has set it.
host::DosStatus FaultyFileSystem::opened(host::DosStatus status, std::string_view path,
                                         const int& handle) {
  if (status.ok()) paths_[handle] = std::string(path);
  return status;
}

host::DosStatus FaultyFileSystem::findFiles(std::string_view spec,
                                            std::vector<host::FoundFile>& found) {
  found.clear();
  if (Fault* f = take(FsOp::FindFiles, spec)) return f->status;
  return real_.findFiles(spec, found);
}

host::DosStatus FaultyFileSystem::getAttributes(std::string_view path, int& attributes) {
  attributes = 0;
  if (Fault* f = take(FsOp::GetAttributes, path)) return f->status;
  return real_.getAttributes(path, attributes);
}

host::DosStatus FaultyFileSystem::setAttributes(std::string_view path, int attributes) {
  if (Fault* f = take(FsOp::SetAttributes, path)) return f->status;
  return real_.setAttributes(path, attributes);
}

host::DosStatus FaultyFileSystem::open(std::string_view path, host::OpenMode mode, int& handle) {
  handle = -1;
  if (Fault* f = take(FsOp::Open, path)) return f->status;
  return opened(real_.open(path, mode, handle), path, handle);
}

host::DosStatus FaultyFileSystem::create(std::string_view path, int& handle) {
  handle = -1;
  if (Fault* f = take(FsOp::Create, path)) return f->status;
  return opened(real_.create(path, handle), path, handle);
}

host::DosStatus FaultyFileSystem::createLocked(std::string_view path, int& handle, int& lock) {
  handle = lock = -1;
  if (Fault* f = take(FsOp::CreateLocked, path)) return f->status;
  const host::DosStatus status = real_.createLocked(path, handle, lock);
  // The lock has its own entry because the handle may be closed, and its path dropped, while the
  // lock is still held.
  if (status.ok()) lockPaths_[lock] = std::string(path);
  return opened(status, path, handle);
}

// A failed removal leaves the file, and releases the lock all the same.
host::DosStatus FaultyFileSystem::removeLocked(int lock) {
  const auto path = lockPaths_.find(lock);
  // The stored path is passed as a view, so the entry can be erased only after take() has
  // returned.
  Fault* f = take(FsOp::RemoveLocked, path == lockPaths_.end() ? "" : path->second);
  lockPaths_.erase(lock);
  if (f == nullptr) return real_.removeLocked(lock);
  static_cast<void>(real_.unlock(lock));
  return f->status;
}

host::DosStatus FaultyFileSystem::unlock(int lock) {
  // Has no FsOp of its own, so it is neither counted nor made to fail.
  lockPaths_.erase(lock);
  return real_.unlock(lock);
}

host::DosStatus FaultyFileSystem::createReplacement(std::string_view path, int& handle) {
  handle = -1;
  if (Fault* f = take(FsOp::CreateReplacement, path)) return f->status;
  return opened(real_.createReplacement(path, handle), path, handle);
}

host::DosStatus FaultyFileSystem::commitReplacement(int handle) {
  Fault* f = take(FsOp::CommitReplacement, pathOf(handle));
  // Erased after the lookup above and whatever the outcome, as the number may be given to another
  // file later.
  paths_.erase(handle);
  if (f == nullptr) return real_.commitReplacement(handle);
  static_cast<void>(real_.close(handle));  // the fault is what is told
  return f->status;
}

template <typename Move>
host::DosStatus FaultyFileSystem::transfer(FsOp op, int handle, std::uint32_t count,
                                           std::uint32_t& done, Move move) {
  done = 0;
  Fault* f = take(op, pathOf(handle));
  if (f == nullptr) return move(count);
  if (f->budget < 0) return f->status;
  // With a budget of 100 and writes of 60, the first moves 60, the second 40, and the third
  // nothing, with done 0 and no error. The minimum is taken in 64 bits, so a large budget isn't
  // cut before the comparison.
  const auto allowed = static_cast<std::uint32_t>(std::min<std::int64_t>(f->budget, count));
  f->budget -= allowed;
  return allowed == 0 ? host::DosStatus{} : move(allowed);
}

host::DosStatus FaultyFileSystem::read(int handle, void* buffer, std::uint32_t count,
                                       std::uint32_t& done) {
  return transfer(FsOp::Read, handle, count, done,
                  [&](std::uint32_t n) { return real_.read(handle, buffer, n, done); });
}

host::DosStatus FaultyFileSystem::write(int handle, const void* buffer, std::uint32_t count,
                                        std::uint32_t& done) {
  return transfer(FsOp::Write, handle, count, done,
                  [&](std::uint32_t n) { return real_.write(handle, buffer, n, done); });
}

host::DosStatus FaultyFileSystem::seek(int handle, std::int64_t offset, host::SeekOrigin origin,
                                       std::int64_t& position) {
  position = 0;
  if (Fault* f = take(FsOp::Seek, pathOf(handle))) return f->status;
  return real_.seek(handle, offset, origin, position);
}

host::DosStatus FaultyFileSystem::close(int handle) {
  Fault* f = take(FsOp::Close, pathOf(handle));
  paths_.erase(handle);
  // The real close comes first even when a fault was taken, and only its answer is replaced.
  const host::DosStatus status = real_.close(handle);
  return f == nullptr ? status : f->status;
}

host::DosStatus FaultyFileSystem::remove(std::string_view path) {
  if (Fault* f = take(FsOp::Remove, path)) return f->status;
  return real_.remove(path);
}

host::DosStatus FaultyFileSystem::rename(std::string_view from, std::string_view to) {
  // One text holds both names, so a path filter matches on the old or the new one.
  const std::string both = std::string(from) + "|" + std::string(to);
  if (Fault* f = take(FsOp::Rename, both)) return f->status;
  return real_.rename(from, to);
}

}  // namespace kaven::test
