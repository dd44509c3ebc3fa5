// Making a file and keeping it open in one step, so that nothing can take
// the name's place between the making and the opening.
#pragma once

#include <string_view>

#include "dos/files.h"

namespace kaven {

// Creates the file empty, or empties the existing file of that name (an
// existing symbolic link is replaced, never written through), and gives its
// handle, open for reading and writing; -1 when it could not be made.  The
// outcome is in the shared error state, as CreateFile leaves it.
int OpenNewFile(Dos& dos, std::string_view spec);

}  // namespace kaven
