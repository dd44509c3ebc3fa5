// Making a file anew for this process alone, under an advisory lock, and
// keeping it open in one step, so that nothing can take the name's place
// between the making and the opening.
#pragma once

#include <string_view>

#include "dos/files.h"

namespace kaven {

// Removes what stands at spec (a file, a symbolic or a hard link, never
// written through) and makes the file again exclusively; gives its handle,
// open for reading and writing, and in lock the advisory lock that keeps
// every other kaven away from the file until RemoveLockedFile or
// ReleaseLock, also once the handle is closed.  -1 (and -1 in lock) when it
// could not be made; error 85 (locking conflict) when another kaven holds
// the name now, which it gives up in time.  The outcome is in the shared
// error state, as CreateFile leaves it.
int OpenNewFile(Dos& dos, std::string_view spec, int& lock);

// Deletes the file of lock, unless another has taken its name, and releases
// the lock.
void RemoveLockedFile(Dos& dos, int lock);
// Releases the lock and leaves the file.
void ReleaseLock(Dos& dos, int lock);

}  // namespace kaven
