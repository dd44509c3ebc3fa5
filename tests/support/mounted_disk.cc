/*
 * Runs mount and umount through the shell on a directory inside dir_, and keeps a failed mount as
 * a reason to tell instead of throwing. The destructor's body unmounts before dir_ is destroyed as
 * a member.
 */
#include "support/mounted_disk.h"

#include <cstdlib>
#include <fstream>
#include <vector>

namespace kaven::test {
namespace fs = std::filesystem;
namespace {

std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }

bool Run(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace

MountedDisk::MountedDisk(std::string_view type, std::string_view options)
    : point_(dir_.path() / "disk") {
  fs::create_directories(point_);
  std::string command = "mount -t " + std::string(type);
  if (!options.empty()) command += " -o " + std::string(options);
  command += " " + std::string(type) + " " + Quoted(point_);
  mounted_ = Run(command);
  if (!mounted_) why_ = "cannot mount a " + std::string(type) + " here (needs the right to mount)";
}

MountedDisk::~MountedDisk() {
  // A plain umount fails while something still uses the disk; -l detaches it from the tree at once
  // all the same.
  if (mounted_ && !Run("umount " + Quoted(point_))) Run("umount -l " + Quoted(point_));
}

void MountedDisk::Fill() const {
  std::ofstream filler(point_ / "filler", std::ios::binary | std::ios::app);
  const std::vector<char> block(4096, 'f');
  // The flush after each block makes a full disk show in the stream's state right away, which ends
  // the loop.
  while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
  }
  // What no whole block took, byte by byte.
  filler.clear();
  while (filler.put('f') && filler.flush()) {
  }
}

void MountedDisk::Free() const {
  std::error_code ignored;
  // The overload with an error code does not throw when there is no filler.
  fs::remove(point_ / "filler", ignored);
}

bool MountedDisk::RemountReadOnly() { return Run("mount -o remount,ro " + Quoted(point_)); }

}  // namespace kaven::test
