// Editing one fixed-width text field in place on the screen.
#pragma once

#include <string>

#include "console/console.h"

namespace kaven {

// action in: 0 (or anything but 1 and 2) starts a new edit, 1 resumes where
// the last edit stopped, 2 resumes with the cursor at column col.  action
// out: the key that ended the edit.
void EditField(Console& con, std::string& text, int& textLen, int& action, bool numericOnly,
               bool upperCase, int exitAttr, int editAttr, int row, int col);

}  // namespace kaven
