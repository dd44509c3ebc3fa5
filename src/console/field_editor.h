// Editing one fixed-width text field in place on the screen.
#pragma once

#include <string>

#include "console/console.h"
#include "console/keyboard.h"

namespace kaven {

// Where the field sits, how it looks and what it takes.
struct FieldOptions {
  bool numericOnly = false;  // only digits, signs, '.', 'E' and 'e'
  bool upperCase = false;    // letters typed or shown in capitals
  int exitAttr = 0;          // the field's attribute once the edit ends
  int editAttr = 0;          // its attribute while it is edited
  int row = 0, col = 0;      // its first cell
  // Where a new edit puts the cursor, moved into the field; 0 for its first
  // cell.
  int startCol = 0;
  // A click outside the field ends the edit (with key::kMouse) rather than
  // doing nothing; a click inside it always moves the cursor there.
  bool clickEnds = false;
};

// How an edit begins: anew, the cursor on the field's first cell (or on
// startCol); or going
// on with the edit that last returned, the cursor where it stopped or at
// column field.col.  A resume with no edit to go on with begins anew.
enum class EditStart { New, Resume, ResumeAtColumn };

// How an edit ended.
struct FieldEnd {
  int key = 0;      // the key that ended it; 0 (no key) for an empty text
  int textLen = 0;  // the cells up to and including the last non-blank one
  Click click;      // the click that ended it, when key is key::kMouse
};

// Edits text in place on the screen until a key the editor does not handle
// itself; text comes back as the field shows it, with the same length.
FieldEnd EditField(Console& con, std::string& text, EditStart start, const FieldOptions& field);

}  // namespace kaven
