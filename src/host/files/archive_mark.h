// The archive bit of a file.  The bit is set unless the file carries a mark,
// written when the bit was last cleared, that still matches the file's
// modification time and size: so every write by any program, a copy without
// preserved times and a new file have the bit set.  The mark is an extended
// attribute; where the file system keeps none, the bit always reads as set.
#pragma once

#include <cstdint>
#include <string>

#include "host/file_system.h"

namespace kaven::host {

// What the mark records of a file.
struct FileStamp {
  std::int64_t seconds = 0;
  std::int64_t nanoseconds = 0;
  std::int64_t size = 0;
};

bool ArchiveBitSet(const std::string& hostPath, const FileStamp& stamp);
// Clearing writes the mark (also on a read-only file); setting removes it.
// A file system without extended attributes takes both without complaint.
DosStatus ChangeArchiveBit(const std::string& hostPath, const FileStamp& stamp, bool set);
// Removes the mark of an open file that is about to change.
void DropArchiveMark(int fd);

}  // namespace kaven::host
