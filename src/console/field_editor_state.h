// What the field editor keeps between calls, so that an edit can resume.
#pragma once

#include <cstdint>

namespace kaven {

struct FieldEditorState {
  bool resumable = false;
  int row = 0, firstCol = 0, lastCol = 0;
  int cursorRow = 0, cursorCol = 0;
  bool upperCase = false;
  int editAttr = 0;
  bool insert = false;
  std::uint8_t savedStart = 0, savedEnd = 0;  // the cursor shape found at the new edit
};

}  // namespace kaven
