// A small file system of its own for one test, mounted for it and gone
// afterwards: a disk that can be filled, made read-only, or that keeps no
// extended attributes.  Mounting needs the right to mount (root in the
// machine or container); where it is missing, ready() is false and why()
// tells it, for GTEST_SKIP.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "support/temp_dir.h"

namespace kaven::test {

class MountedDisk {
 public:
  // type and options as mount(8) takes them: "tmpfs", "size=64k".
  MountedDisk(std::string_view type, std::string_view options);
  ~MountedDisk();
  MountedDisk(const MountedDisk&) = delete;
  MountedDisk& operator=(const MountedDisk&) = delete;

  // A tmpfs of 64 KB, which Fill() fills to the last byte.
  static MountedDisk Small() { return MountedDisk("tmpfs", "size=64k"); }
  // A file system without extended attributes.
  static MountedDisk WithoutAttributes() { return MountedDisk("ramfs", ""); }

  bool ready() const { return mounted_; }
  const std::string& why() const { return why_; }
  const std::filesystem::path& path() const { return point_; }
  // The mount point as DOS text with its final separator.
  std::string dos() const { return "C:" + point_.string() + "/"; }

  // Takes every free byte with the file "filler" (a disk of blocks may keep
  // less than a block free).
  void Fill() const;
  // Gives the space of Fill() back.
  void Free() const;
  bool RemountReadOnly();

 private:
  TempDir dir_;
  std::filesystem::path point_;
  bool mounted_ = false;
  std::string why_;
};

}  // namespace kaven::test
