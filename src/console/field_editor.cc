/*
 * Edits a field directly in the cells of the page, which hold the text while the edit runs; the
 * caller's string is written only when it ends. EditField begins a new edit or takes up the last
 * one, runs KeyLoop until a key or click ends it, and lets FinishEdit copy the cells back.
 * Position, cursor and insert mode live in the console's one editor state, so only the latest edit
 * can be resumed. A resumed edit keeps the row, columns and capitals setting it began with,
 * whatever the new options say.
 */
#include "console/field_editor.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "console/keyboard.h"
#include "console/screen.h"

namespace kaven {
namespace {

// Cursor shapes of the 8-line character cell of a colour display: a block
// for insert, an underline for overwrite.
constexpr std::uint8_t kInsertStart = 3, kOverwriteStart = 6, kShapeEnd = 7;

// Looks at single characters only, not at whether they form a number: "1-+e" can be typed.
bool NumericChar(int ch) {
  return (ch >= '0' && ch <= '9') || ch == '+' || ch == '-' || ch == '.' || ch == 'E' || ch == 'e';
}

int Upper(int ch, bool upperCase) { return upperCase && ch >= 'a' && ch <= 'z' ? ch - 32 : ch; }

int CharAt(const Console& con, const FieldEditorState& st, int col) {
  return con.page.charAt(st.row, col);
}

// Writes one character into the field, leaving the cell's attribute.
void PutChar(Console& con, const FieldEditorState& st, int col, int ch) {
  PrintAt(con, std::string(1, static_cast<char>(ch)), st.row, col, kKeepAttr);
}

int Width(const FieldEditorState& st) { return st.lastCol - st.firstCol + 1; }

// The column of the last non-blank character, or firstCol - 1.
int LastNonBlank(const Console& con, const FieldEditorState& st) {
  // An all-blank field ends the loop at firstCol - 1, from which a text length of 0 and an End
  // column of firstCol follow.
  int col = st.lastCol;
  while (col >= st.firstCol && CharAt(con, st, col) == ' ') --col;
  return col;
}

// Writes text into the field in attr, as far as the field reaches.
void WriteField(Console& con, const FieldEditorState& st, const std::string& text, int attr) {
  const int n = std::min(static_cast<int>(text.size()), Width(st));
  for (int i = 0; i < n; ++i) {
    const int ch = Upper(static_cast<unsigned char>(text[i]), st.upperCase);
    PrintAt(con, std::string(1, static_cast<char>(ch)), st.row, st.firstCol + i, attr);
  }
}

// Goes from left to right so that each character is read before its cell is overwritten. Deleting
// at the second cell of "ABCD" leaves "ACD" and a blank.
void DeleteAt(Console& con, const FieldEditorState& st, int col) {
  for (int c = col; c < st.lastCol; ++c) PutChar(con, st, c, CharAt(con, st, c + 1));
  PutChar(con, st, st.lastCol, ' ');
}

// Goes from right to left for the same reason, and the character in the last cell is lost. At the
// second cell "ABCD" becomes "ABBC"; the cell at col keeps its old character until the caller
// writes the new one.
void OpenGapAt(Console& con, const FieldEditorState& st, int col) {
  for (int c = st.lastCol; c > col; --c) PutChar(con, st, c, CharAt(con, st, c - 1));
}

void SetShape(Console& con, bool insert) {
  con.page.cursorStart = insert ? kInsertStart : kOverwriteStart;
  con.page.cursorEnd = kShapeEnd;
}

void RestoreShape(Console& con, const FieldEditorState& st) {
  con.page.cursorStart = st.savedStart;
  con.page.cursorEnd = st.savedEnd;
}

// Starts a new edit; false for an empty text, which has nothing to edit.
bool BeginEdit(Console& con, FieldEditorState& st, const std::string& text,
               const FieldOptions& field) {
  st.savedStart = con.page.cursorStart;
  st.savedEnd = con.page.cursorEnd;
  // The mode is taken from the height of the cursor found: this editor's block, 3 to 7, differs by
  // 4 and means insert, while its underline, 6 to 7, differs by 1 and means overwrite.
  st.insert = static_cast<int>(st.savedEnd) - static_cast<int>(st.savedStart) >= 4;
  if (text.empty()) {
    // Without this a later resume would go on with an older edit instead of beginning anew.
    st.resumable = false;
    RestoreShape(con, st);
    return false;
  }
  st.row = field.row;
  st.firstCol = field.col;
  // The length of the text sets the width of the field: 8 characters at column 10 take columns 10
  // to 17.
  st.lastCol = field.col + static_cast<int>(text.size()) - 1;
  st.upperCase = field.upperCase;
  st.editAttr = field.editAttr;
  WriteField(con, st, text, field.editAttr);
  st.cursorRow = field.row;
  st.cursorCol = field.startCol == 0 ? field.col : std::clamp(field.startCol, st.firstCol, st.lastCol);
  return true;
}

// Only the colour is painted again; the text is not rewritten, so the cells must still show the
// field as the last edit left it. The saved cursor shape also stays the one found when the edit
// was new.
void ResumeEdit(Console& con, FieldEditorState& st, EditStart start, int col, int editAttr) {
  if (start == EditStart::ResumeAtColumn) {
    st.cursorRow = st.row;
    st.cursorCol = std::clamp(col, st.firstCol, st.lastCol);
  }
  PaintBox(con, st.row, st.firstCol, st.row, st.lastCol, editAttr);
}

// A character key; gives the exit key when it was typed into the last cell.
std::optional<int> TypeChar(Console& con, FieldEditorState& st, bool numericOnly, int ch) {
  // A refused character is swallowed: the edit goes on and the caller hears nothing of it.
  if (numericOnly && !NumericChar(ch)) return std::nullopt;
  if (st.insert) OpenGapAt(con, st, st.cursorCol);
  ch = Upper(ch, st.upperCase);
  PutChar(con, st, st.cursorCol, ch);
  // The cursor stays on the last cell, and the key returned is the character as written, so a
  // typed "a" comes back as "A" in a field of capitals.
  if (st.cursorCol == st.lastCol) return ch;
  ++st.cursorCol;
  return std::nullopt;
}

// The cell after the text, held inside the field. In columns 10 to 17, "ABC" gives 13, a full
// field 17 and a blank one 10.
int EndColumn(const Console& con, const FieldEditorState& st) {
  return std::min(LastNonBlank(con, st) + 1, st.lastCol);
}

// One key of the loop; gives the exit key when the editor returns.
std::optional<int> HandleKey(Console& con, FieldEditorState& st, const std::string& passed,
                             bool numericOnly, int k) {
  int& cur = st.cursorCol;
  const bool atFirst = cur == st.firstCol;
  // Tested ahead of the control keys below, which end the edit. At the first cell it ends the edit
  // too, as Left does there and Right does at the last cell, so the caller learns that the cursor
  // met the edge.
  if (k == key::kBackspace) {
    if (atFirst) return k;
    DeleteAt(con, st, --cur);
    return std::nullopt;
  }
  if (k >= 1 && k <= 31) return k;
  if (k >= 32 && k <= 255) return TypeChar(con, st, numericOnly, k);
  switch (k) {
    case key::kLeft:
      if (atFirst) return k;
      --cur;
      break;
    case key::kRight:
      if (cur == st.lastCol) return k;
      ++cur;
      break;
    case key::kHome: cur = st.firstCol; break;
    case key::kEnd: cur = EndColumn(con, st); break;
    case key::kDel: DeleteAt(con, st, cur); break;
    case key::kIns: st.insert = !st.insert; break;
    case key::kAltC:
      ClearBox(con, st.row, st.firstCol, st.row, st.lastCol, st.editAttr);
      cur = st.firstCol;
      break;
    // The caller's string is still unchanged at this point, so this brings back the text as passed
    // to this call; the cursor stays where it is.
    case key::kAltR: WriteField(con, st, passed, st.editAttr); break;
    default: return k;
  }
  return std::nullopt;
}

// A press in the field puts the cursor on its cell; one outside it ends the
// edit when the caller takes such clicks.  The wheel does nothing here.
bool EndsEdit(FieldEditorState& st, const Click& click, bool clickEnds) {
  if (!click.isPress()) return false;
  if (click.row == st.row && click.col >= st.firstCol && click.col <= st.lastCol) {
    st.cursorCol = click.col;
    return false;
  }
  return clickEnds;
}

KeyOrClick KeyLoop(Console& con, FieldEditorState& st, const std::string& passed,
                   const FieldOptions& field) {
  for (;;) {
    // Set on each turn, since the Ins key may just have changed the mode.
    SetShape(con, st.insert);
    MoveCursor(con, st.cursorRow, st.cursorCol);
    const KeyOrClick in = WaitForKeyOrClick(con);
    if (in.isClick()) {
      if (EndsEdit(st, in.click, field.clickEnds)) return in;
    } else if (const auto exit = HandleKey(con, st, passed, field.numericOnly, in.key)) {
      return {.key = *exit, .click = {}};
    }
  }
}

FieldEnd FinishEdit(Console& con, FieldEditorState& st, std::string& text, const KeyOrClick& exit,
                    int exitAttr) {
  const FieldEnd end{
      .key = exit.key, .textLen = LastNonBlank(con, st) - st.firstCol + 1, .click = exit.click};
  // In a resumed edit the string passed may differ in length from the field, so the copy stops at
  // the shorter of the two.
  const int n = std::min(static_cast<int>(text.size()), Width(st));
  for (int i = 0; i < n; ++i) text[i] = static_cast<char>(CharAt(con, st, st.firstCol + i));
  PaintBox(con, st.row, st.firstCol, st.row, st.lastCol, exitAttr);
  RestoreShape(con, st);
  st.resumable = true;
  return end;
}

}  // namespace

FieldEnd EditField(Console& con, std::string& text, EditStart start, const FieldOptions& field) {
  FieldEditorState& st = con.editor;
  if (start != EditStart::New && st.resumable) {
    ResumeEdit(con, st, start, field.col, field.editAttr);
  } else if (!BeginEdit(con, st, text, field)) {
    return {};
  }
  const KeyOrClick exit = KeyLoop(con, st, text, field);
  return FinishEdit(con, st, text, exit, field.exitAttr);
}

}  // namespace kaven
