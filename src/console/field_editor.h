// Editing one fixed-width text field in place on the screen.
#pragma once

#include <string>

#include "console/console.h"

namespace kaven {

// Where the field sits, how it looks and what it takes.
struct FieldOptions {
  bool numericOnly = false;  // only digits, signs, '.', 'E' and 'e'
  bool upperCase = false;    // letters typed or shown in capitals
  int exitAttr = 0;          // the field's attribute once the edit ends
  int editAttr = 0;          // its attribute while it is edited
  int row = 0, col = 0;      // its first cell
};

// action in: 0 (or anything but 1 and 2) starts a new edit, 1 resumes where
// the last edit stopped, 2 resumes with the cursor at column field.col.
// action out: the key that ended the edit.
void EditField(Console& con, std::string& text, int& textLen, int& action,
               const FieldOptions& field);

}  // namespace kaven
