/*
 * Supports fuzz targets with scratch files, a fenced file layer and a hard stop on a failed check.
 * A typical target writes its samples below Scratch(), runs the code under test inside
 * ExitCodeOf(), then compares Listing() with an earlier one. The file layer's overrides ask
 * inside() first and either forward to PosixFileSystem or refuse, leaving a count in escapes or
 * refused for the target to check.
 */
#include "fuzz/fuzz_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/program_end.h"

namespace kaven::fuzz {
namespace fs = std::filesystem;

void Broken(std::string_view what, std::string_view detail) {
  // A string_view need not end in NUL, so the precision bounds what is printed.
  std::fprintf(stderr, "\n*** broken invariant: %.*s\n", static_cast<int>(what.size()),
               what.data());
  if (!detail.empty())
    std::fprintf(stderr, "*** %.*s\n", static_cast<int>(detail.size()), detail.data());
  std::abort();
}

// Stops advancing at the end, so at_ never passes size_ and the subtraction in rest() cannot wrap.
std::uint8_t Input::byte() { return at_ < size_ ? data_[at_++] : 0; }

std::string_view Input::rest() const {
  return {reinterpret_cast<const char*>(data_) + at_, size_ - at_};
}

const test::TempDir& Scratch() {
  static const test::TempDir dir;
  return dir;
}

void WriteFile(const fs::path& file, std::string_view bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  KAVEN_FUZZ_CHECK(static_cast<bool>(out), "the scratch file was written: " + file.string());
}

// A file that cannot be opened reads as empty text, not as an error.
std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::vector<std::string> Listing(const fs::path& root) {
  std::vector<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(root))
    names.push_back(e.path().lexically_relative(root).string());
  // Directory iteration has no fixed order; without the sort, equal trees could compare as
  // different.
  std::sort(names.begin(), names.end());
  return names;
}

ScratchOnlyFileSystem::ScratchOnlyFileSystem(fs::path root)
    : root_(fs::weakly_canonical(std::move(root))) {}

// Lexically, after the layer has found the names: the scratch directory
// holds no symbolic links.
bool ScratchOnlyFileSystem::inside(std::string_view dosPath) {
  const fs::path host = fs::absolute(hostPath(dosPath)).lexically_normal();
  // Compares whole path components: with root /tmp/s, /tmp/s/SRC/A gives SRC/A and is inside,
  // while /tmp/sx gives ../sx and is outside, though it shares the prefix as text. Root itself
  // gives "." and counts as inside.
  const fs::path relative = host.lexically_relative(root_);
  return !relative.empty() && *relative.begin() != "..";
}

host::DosStatus ScratchOnlyFileSystem::escape() {
  ++escapes;
  return host::DosStatus::Failed(host::dos_code::kAccessDenied);
}

host::DosStatus ScratchOnlyFileSystem::setAttributes(std::string_view path, int attributes) {
  if (inside(path)) return PosixFileSystem::setAttributes(path, attributes);
  ++refused;
  return host::DosStatus::Failed(host::dos_code::kAccessDenied);
}

host::DosStatus ScratchOnlyFileSystem::open(std::string_view path, host::OpenMode mode,
                                            int& handle) {
  // Reading changes nothing on disk, so it is let through anywhere.
  if (mode == host::OpenMode::Read || inside(path))
    return PosixFileSystem::open(path, mode, handle);
  handle = -1;
  ++refused;
  return host::DosStatus::Failed(host::dos_code::kAccessDenied);
}

host::DosStatus ScratchOnlyFileSystem::create(std::string_view path, int& handle) {
  handle = -1;
  return inside(path) ? PosixFileSystem::create(path, handle) : escape();
}

host::DosStatus ScratchOnlyFileSystem::createReplacement(std::string_view path, int& handle) {
  handle = -1;
  return inside(path) ? PosixFileSystem::createReplacement(path, handle) : escape();
}

host::DosStatus ScratchOnlyFileSystem::createLocked(std::string_view path, int& handle, int& lock) {
  handle = lock = -1;
  return inside(path) ? PosixFileSystem::createLocked(path, handle, lock) : escape();
}

host::DosStatus ScratchOnlyFileSystem::remove(std::string_view path) {
  return inside(path) ? PosixFileSystem::remove(path) : escape();
}

host::DosStatus ScratchOnlyFileSystem::rename(std::string_view from, std::string_view to) {
  // Both ends must be inside; a refused rename counts as one escape even when both are outside.
  return inside(from) && inside(to) ? PosixFileSystem::rename(from, to) : escape();
}

// Catches ProgramEnd alone, so other exceptions go on to the caller. An empty result means part
// returned, which differs from ending with code 0.
std::optional<int> ExitCodeOf(const std::function<void()>& part) {
  try {
    part();
  } catch (const ProgramEnd& end) {
    return end.exitCode;
  }
  return std::nullopt;
}

}  // namespace kaven::fuzz
