// The archive bit of a file.  The bit is set unless the file carries a mark,
// written when the bit was last cleared, that still matches the file's
// modification time, size and inode number, and whose writing was the
// file's last change (its ctime): so every write by any program, a copy
// without preserved times, a copy that keeps them (a new inode, or a copy put
// back over the same one) and a new file have the bit set.  The mark is an
// extended attribute; where the file system keeps none, the bit always reads
// as set.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>

#include "host/file_system.h"

namespace kaven::host {

// How far past the change time a mark records the file's change time may
// be and the mark still match: writing the mark moves it on, by as long as
// that writing takes.  Measured on ext4 and tmpfs (fine-grained change
// times, read-only files with their two changes of mode included): 20 to 50
// microseconds as a rule, under a millisecond in 999 writings of 1000 on an
// idle machine; with every core busy one in a few hundred is cut in two by
// the scheduler and takes up to 15 ms, which the writing sees and writes
// again.  A change that puts the file's times back is missed only when it
// comes within this and a tick of the kernel's coarse clock (change times
// may be taken from it) of the mark: measured, one 5 ms after was missed in
// one try of ten, 10 ms after never.
inline constexpr std::int64_t kMarkSettles = 1'000'000;  // nanoseconds

// The system calls the mark is kept with.  Tests put stand-ins in their
// place to reach what a kernel seldom shows: no getxattrat, a file system
// without extended attributes, a slow writing, a signal at the worst moment.
struct MarkCalls {
  // getxattrat(2) of the mark of name in an open directory: its length, or
  // -1 with errno.
  std::function<ssize_t(int directoryFd, const char* name, char* mark, std::size_t size)> readAt;
  // setxattr(2) and removexattr(2) of the mark: 0, or -1 with errno.
  std::function<int(const char* path, const char* mark, std::size_t size)> write;
  std::function<int(const char* path)> remove;
};
// The kernel's own calls.
const MarkCalls& KernelMarkCalls();

FileStamp StampOf(const struct stat& st);
bool ArchiveBitSet(const std::string& hostPath, const FileStamp& stamp);
// The same for the file name in the open directory (a lookup of one name
// instead of a whole path); where the kernel cannot read an attribute
// through a directory, through the path of directory and name.
bool ArchiveBitSetAt(int directoryFd, const std::string& directory, const std::string& name,
                     const FileStamp& stamp, const MarkCalls& calls = KernelMarkCalls());
// Clearing writes the mark (also on a read-only file, lent the write bit
// with the signals that would end kaven held meanwhile); setting removes
// it.  A file system without extended attributes takes both without
// complaint; a mark that cannot be made to hold leaves the bit set.
DosStatus ChangeArchiveBit(const std::string& hostPath, const FileStamp& stamp, bool set,
                           const MarkCalls& calls = KernelMarkCalls());
// Removes the mark of an open file that is about to change.
void DropArchiveMark(int fd);

}  // namespace kaven::host
