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

#include <string>

#include "host/file_system.h"

namespace kaven::host {

FileStamp StampOf(const struct stat& st);
bool ArchiveBitSet(const std::string& hostPath, const FileStamp& stamp);
// The same for the file name in the open directory (a lookup of one name
// instead of a whole path); where the kernel cannot read an attribute
// through a directory, through the path of directory and name.
bool ArchiveBitSetAt(int directoryFd, const std::string& directory, const std::string& name,
                     const FileStamp& stamp);
// Clearing writes the mark (also on a read-only file); setting removes it.
// A file system without extended attributes takes both without complaint.
DosStatus ChangeArchiveBit(const std::string& hostPath, const FileStamp& stamp, bool set);
// Removes the mark of an open file that is about to change.
void DropArchiveMark(int fd);

}  // namespace kaven::host
