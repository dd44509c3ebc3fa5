// The field editor: editing keys, exit keys, modes and resuming.
#include "console/field_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keyboard.h"
#include "support/table.h"
#include "support/test_console.h"

namespace kaven {
namespace {

using test::AllAttr;
using test::ForEachRow;
using test::RowText;

// Runs the field editor on a headless console with scripted input and checks the returned text,
// its length, the exit key and the page. EditorFixture records the cursor at every wait, before
// the next key arrives, so seen[0] is the state at the start and seen[n] the state after n inputs.
// The tests of EditStart::Resume make two or more calls on one fixture, because the console
// carries the earlier edit's position, mode and settings over to the next call. The field normally
// starts at column 32, and its width is the length of the string passed in.
constexpr int kRow = 7, kCol = 32, kExit = 0x07, kEdit = 0x0F;
constexpr FieldOptions kField = {.exitAttr = kExit, .editAttr = kEdit, .row = kRow, .col = kCol};

// A headless console that notes, at every wait for a key, where the cursor
// is, its shape and the attribute under it.
struct EditorFixture {
  struct Seen {
    int col;
    int start;
    int end;
    int attr;
  };
  test::HeadlessConsole h;
  // These references point into this object's own h, so h must be declared before them.
  host::HeadlessKeys& keys = h.keys;
  Console& con = h.con;
  std::vector<Seen> seen;
  // Stays at -1 until edit() has run, a value no real length can have.
  int textLen = -1;

  EditorFixture() {
    // The callback captures this and stays in keys for the fixture's lifetime.
    keys.onWait = [this] {
      const host::TextPage& p = con.page;
      seen.push_back({p.cursorCol, p.cursorStart, p.cursorEnd, p.attrAt(p.cursorRow, p.cursorCol)});
    };
  }
  // A copy would keep references, and a callback, that point into the original object.
  EditorFixture(const EditorFixture&) = delete;

  // Sets the shape the editor finds on entry. A new edit takes its insert or overwrite mode from
  // it, so this must come before edit().
  void shape(int start, int end) {
    con.page.cursorStart = static_cast<std::uint8_t>(start);
    con.page.cursorEnd = static_cast<std::uint8_t>(end);
  }
  // Runs one call of the editor; gives the exit key.
  int edit(std::string& text, EditStart start = EditStart::New,
           const FieldOptions& field = kField) {
    // The click in FieldEnd is dropped here; a test that needs it calls EditField itself.
    const FieldEnd end = EditField(con, text, start, field);
    textLen = end.textLen;
    return end.key;
  }
};

TEST(FieldEditorTest, TypedTextComesBackPaddedWithItsLength) {
  EditorFixture f;
  f.keys.typeText("ABC");
  f.keys.type({key::kEnter});
  // The string's length sets the field's width, so 45 blanks make an empty field of 45 cells.
  std::string text(45, ' ');
  EXPECT_EQ(f.edit(text), 13);
  EXPECT_EQ(text, "ABC" + std::string(42, ' '));
  // Trailing blanks do not count towards the length, though the text keeps its full 45 characters.
  EXPECT_EQ(f.textLen, 3);
  EXPECT_EQ(RowText(f.con, kRow, kCol, 45), text);
  EXPECT_TRUE(AllAttr(f.con, kRow, kCol, kRow, kCol + 44, kExit));
  // Columns 1 to 31, left of the field, must stay blank.
  EXPECT_EQ(RowText(f.con, kRow, 1, kCol - 1), std::string(kCol - 1, ' '));
}

TEST(FieldEditorTest, TheCursorStartsInTheFirstCellInEditAttr) {
  EditorFixture f;
  f.keys.type({key::kEsc});
  std::string text = "abc";
  f.edit(text);
  ASSERT_EQ(f.seen.size(), 1u);
  EXPECT_EQ(f.seen[0].col, kCol);
  EXPECT_EQ(f.seen[0].attr, kEdit);
  EXPECT_EQ(f.con.page.cursorRow, kRow);
}

struct ExitCase {
  const char* name;
  std::string text;
  std::vector<std::int16_t> keys;
  // For a typed character this is its code: 'A' in the last cell gives 65.
  int exitKey;
  std::string result;
};

TEST(FieldEditorTest, KeysThatEndTheEdit) {
  // No Enter follows these keys, so the last one in each row has to end the edit by itself. On a
  // full field End stops on the last cell, which is why 'X' after it replaces 'e' and ends the
  // edit with 88.
  const ExitCase cases[] = {
      {"backspace in the first column", "abc", {key::kBackspace}, 8, "abc"},
      {"left in the first column", "abc", {key::kLeft}, key::kLeft, "abc"},
      {"right in the last column", "abc", {key::kEnd, key::kRight}, key::kRight, "abc"},
      {"typing into the last cell", "abc", {'x', 'y', 'A'}, 65, "xyA"},
      {"end on a full field, then typing", "abcde", {key::kEnd, 'X'}, 88, "abcdX"},
      {"tab", "abc", {key::kTab}, 9, "abc"},
      {"esc", "abc", {key::kEsc}, 27, "abc"},
      {"ctrl-e", "abc", {key::kCtrlE}, 5, "abc"},
      {"f1", "abc", {key::kF1}, key::kF1, "abc"},
      {"up", "abc", {key::kUp}, key::kUp, "abc"},
      {"pgdn", "abc", {key::kPgDn}, key::kPgDn, "abc"},
      {"alt-e", "abc", {key::kAltE}, key::kAltE, "abc"},
  };
  ForEachRow(cases, [](const ExitCase& c) {
    EditorFixture f;
    for (auto k : c.keys) f.keys.type({k});
    std::string text = c.text;
    EXPECT_EQ(f.edit(text), c.exitKey);
    EXPECT_EQ(text, c.result);
    // Fails if the editor asked for more input than the row supplies, that is, if the last key did
    // not end the edit.
    EXPECT_FALSE(f.keys.exhausted);
  });
}

struct EditCase {
  const char* name;
  bool insertShape;
  std::string text;
  std::vector<std::int16_t> keys;  // Enter is added at the end
  std::string result;
  int textLen;
};

TEST(FieldEditorTest, EditingKeys) {
  // The field never grows: inserting 'X' into "abcde" pushes out the 'e' and gives "Xabcd", while
  // Del and Backspace fill up with a blank on the right. Alt-R brings back the text but not the
  // cursor: after 'X' and 'Y' it stands on the third cell, so 'Q' gives "abQde".
  const EditCase cases[] = {
      {"overwrite", false, "abcde", {'X'}, "Xbcde", 5},
      {"insert on a full field drops the last", true, "abcde", {'X'}, "Xabcd", 5},
      {"ins toggles to insert", false, "abcde", {key::kIns, 'X'}, "Xabcd", 5},
      {"ins toggles to overwrite", true, "abcde", {key::kIns, 'X'}, "Xbcde", 5},
      {"del in the last column", false, "abcde", {key::kEnd, key::kDel}, "abcd ", 4},
      {"del shifts left", false, "abcde", {key::kRight, key::kDel}, "acde ", 4},
      {"backspace in the second column",
       false,
       "abcde",
       {key::kRight, key::kBackspace},
       "bcde ",
       4},
      {"home", false, "abcde", {key::kRight, key::kRight, key::kHome, 'X'}, "Xbcde", 5},
      {"left and right", false, "abcde", {key::kRight, key::kRight, key::kLeft, 'X'}, "aXcde", 5},
      {"end on a blank field", false, "     ", {key::kEnd, 'X'}, "X    ", 1},
      {"end after the last non-blank", false, "ab   ", {key::kEnd, 'X'}, "abX  ", 3},
      {"alt-c blanks and goes home", false, "abcde", {key::kRight, key::kAltC, 'Z'}, "Z    ", 1},
      {"alt-r restores and keeps the cursor",
       false,
       "abcde",
       {'X', 'Y', key::kAltR, 'Q'},
       "abQde",
       5},
      {"a blank field", false, "     ", {}, "     ", 0},
      {"high characters are printable",
       false,
       "ab",
       {0xB1},
       "\xB1"
       "b",
       2},
  };
  ForEachRow(cases, [](const EditCase& c) {
    EditorFixture f;
    if (c.insertShape) f.shape(3, 7);
    // None of these rows may type into the last cell, since that would end the edit before Enter
    // and return another key.
    for (auto k : c.keys) f.keys.type({k});
    f.keys.type({key::kEnter});
    std::string text = c.text;
    EXPECT_EQ(f.edit(text), 13);
    EXPECT_EQ(text, c.result);
    EXPECT_EQ(f.textLen, c.textLen);
  });
}

TEST(FieldEditorTest, NumericOnlyIgnoresOtherCharacters) {
  EditorFixture f;
  // Both cases of 'e' pass as they are, as do the sign and point characters; 'x' and 'z' are
  // dropped without moving the cursor. Seven characters remain, followed by three blanks.
  f.keys.typeText("x1e+.-Ez9");
  f.keys.type({key::kEnter});
  std::string text(10, ' ');
  FieldOptions numeric = kField;
  numeric.numericOnly = true;
  EXPECT_EQ(f.edit(text, EditStart::New, numeric), 13);
  EXPECT_EQ(text, "1e+.-E9   ");
  // A refused character makes no sound.
  EXPECT_TRUE(f.h.speaker.tunes.empty());
}

TEST(FieldEditorTest, UpperCaseShowsAndReturnsCapitals) {
  FieldOptions upper = kField;
  upper.upperCase = true;
  EditorFixture f;
  // Esc comes without any typing, so the capitals come from the text passed in and not from keys.
  f.keys.type({key::kEsc});
  std::string text = "abc  ";
  f.edit(text, EditStart::New, upper);
  EXPECT_EQ(text, "ABC  ");

  f.keys.typeText("q");
  // Alt-R restores the text in capitals too, not as the caller wrote it: "QYZ1 " goes back to
  // "XYZ1 ".
  f.keys.type({key::kAltR, key::kEnter});
  text = "xyz1 ";
  f.edit(text, EditStart::New, upper);
  EXPECT_EQ(text, "XYZ1 ");
}

TEST(FieldEditorTest, TypingIntoTheLastCellGivesTheUpperCasedCode) {
  FieldOptions upper = kField;
  upper.upperCase = true;
  EditorFixture f;
  f.keys.type({'a'});
  // In a field one cell wide the first cell is also the last, so a single character ends the edit.
  // The exit key is the code after upper-casing, 'A' and not 'a'.
  std::string text = "z";
  EXPECT_EQ(f.edit(text, EditStart::New, upper), 'A');
  EXPECT_EQ(text, "A");
}

TEST(FieldEditorTest, AnEmptyTextReturnsAtOnce) {
  EditorFixture f;
  // A shape the editor would replace while editing; finding it unchanged shows that the call
  // returned before touching the cursor.
  f.shape(0x26, 7);
  std::string text;
  EXPECT_EQ(f.edit(text), 0);  // no key
  EXPECT_EQ(f.edit(text, EditStart::Resume), 0);
  EXPECT_EQ(f.textLen, 0);
  EXPECT_EQ(f.keys.waits, 0);
  EXPECT_EQ(f.con.page.cursorStart, 0x26);
}

TEST(FieldEditorTest, InsertModeFollowsTheCursorHeightAtTheNewEdit) {
  struct Case {
    int start, end;
    bool insert;
  };
  // A cursor one or two lines high (6 to 7, or 7 to 7) means overwrite, and the taller ones here
  // mean insert. The height counts, not the start line: 6 to 13 inserts although 6 to 7 does not.
  // A start of 0x23 overwrites, although 3 with the same end line inserts.
  const Case cases[] = {{6, 7, false}, {7, 7, false}, {0x26, 7, false}, {0x23, 7, false},
                        {3, 7, true},  {0, 7, true},  {12, 13, false},  {6, 13, true}};
  ForEachRow(cases, [](const Case& c) {
    EditorFixture f;
    f.shape(c.start, c.end);
    f.keys.type({'X', key::kEnter});
    std::string text = "abc";
    f.edit(text);
    EXPECT_EQ(text, c.insert ? "Xab" : "Xbc");
    // Visible while editing, in the colour display's shape of the mode.
    ASSERT_EQ(f.seen.size(), 2u);
    // The shape shown depends on the mode alone, so a cursor found at 12 to 13 is also shown as 6
    // to 7 during the edit.
    EXPECT_EQ(f.seen[0].start, c.insert ? 3 : 6);
    EXPECT_EQ(f.seen[0].end, 7);
    // The shape found is back after the return.
    EXPECT_EQ(f.con.page.cursorStart, c.start);
    EXPECT_EQ(f.con.page.cursorEnd, c.end);
  });
}

TEST(FieldEditorTest, InsChangesTheShape) {
  EditorFixture f;
  // There are three waits: before the first Ins, between the two, and after the second.
  f.keys.type({key::kIns, key::kIns, key::kEsc});
  std::string text = "abc";
  f.edit(text);
  ASSERT_EQ(f.seen.size(), 3u);
  EXPECT_EQ(f.seen[0].start, 6);
  EXPECT_EQ(f.seen[1].start, 3);
  EXPECT_EQ(f.seen[2].start, 6);
}

TEST(FieldEditorTest, ResumeContinuesWhereTheCursorStoppedInTheSameMode) {
  EditorFixture f;
  // Leaves the cursor on the third cell in insert mode; the resume has to pick up both.
  f.keys.type({key::kRight, key::kRight, key::kIns, key::kEsc});
  std::string text = "abcde";
  EXPECT_EQ(f.edit(text), 27);
  EXPECT_EQ(f.con.page.cursorStart, 6);  // the shape found, not the insert block
  EXPECT_TRUE(AllAttr(f.con, kRow, kCol, kRow, kCol + 4, kExit));

  // Resume: row and col arguments are ignored, the insert mode is kept.
  f.keys.type({'X', key::kEnter});
  EXPECT_EQ(
      f.edit(text, EditStart::Resume, {.exitAttr = kExit, .editAttr = kEdit, .row = 20, .col = 5}),
      13);
  // 'X' goes in before 'c' and pushes out the 'e'. Overwrite mode would have given "abXde", and a
  // cursor at the start "Xabcd".
  EXPECT_EQ(text, "abXcd");
  EXPECT_EQ(f.seen.back().col, kCol + 3);
}

TEST(FieldEditorTest, ResumeRepaintsTheAttributesButNotTheCharacters) {
  EditorFixture f;
  f.keys.type({key::kEsc});
  std::string text = "abc";
  f.edit(text);
  // The caller changes the text it holds; a resume does not redraw it.
  text = "xyz";
  f.keys.type({key::kEsc});
  f.edit(text, EditStart::Resume, {.exitAttr = kExit, .editAttr = 0x3C, .row = kRow, .col = kCol});
  ASSERT_EQ(f.seen.size(), 2u);
  EXPECT_EQ(f.seen[1].attr, 0x3C);
  EXPECT_EQ(text, "abc");
}

TEST(FieldEditorTest, ResumeAtAColumnIsKeptInsideTheField) {
  struct Case {
    int col;
    int cursor;
  };
  // The five cells are columns 32 to 36, so 1 is raised to 32 and 80 is lowered to 36.
  const Case cases[] = {{kCol + 2, kCol + 2}, {1, kCol}, {80, kCol + 4}};
  ForEachRow(cases, [](const Case& c) {
    EditorFixture f;
    // One Esc for each of the two calls; the second is left for the resume.
    f.keys.type({key::kEsc, key::kEsc});
    std::string text = "abcde";
    f.edit(text);
    FieldOptions at = kField;
    at.col = c.col;
    f.edit(text, EditStart::ResumeAtColumn, at);
    ASSERT_EQ(f.seen.size(), 2u);
    EXPECT_EQ(f.seen[1].col, c.cursor);
  });
}

TEST(FieldEditorTest, ANewEditStartsOnStartColKeptInsideTheField) {
  // A startCol of 0 gives the first cell, as does 27, which lies left of the field; 80 gives the
  // last cell, 36.
  const int cases[][2] = {{0, kCol}, {kCol + 3, kCol + 3}, {kCol - 5, kCol}, {80, kCol + 4}};
  ForEachRow(cases, [](const int(&c)[2]) {
    EditorFixture f;
    f.keys.type({key::kEsc});
    std::string text = "abcde";
    FieldOptions at = kField;
    at.startCol = c[0];
    f.edit(text, EditStart::New, at);
    ASSERT_EQ(f.seen.size(), 1u);
    EXPECT_EQ(f.seen[0].col, c[1]);
  });
}

// A press in the field moves the cursor to it; elsewhere, and the wheel
// anywhere, nothing happens unless the caller takes clicks outside.
TEST(FieldEditorTest, AClickInTheFieldMovesTheCursorThere) {
  struct Case {
    int row, col;
    bool clickEnds;
    // 0 can stand for an ended edit because no cell of the field has that column.
    int cursor;  // where the next wait finds the cursor; 0 when the edit ended
  };
  // Column kCol + 5 is the first one past the five cells. With clickEnds false a press there
  // changes nothing; with it true the press ends the edit. A press inside the field moves the
  // cursor either way.
  const Case cases[] = {
      {kRow, kCol + 3, false, kCol + 3}, {kRow, kCol + 4, true, kCol + 4},
      {kRow, kCol, true, kCol},          {kRow, kCol + 5, false, kCol + 1},
      {kRow + 1, kCol, false, kCol + 1}, {kRow, kCol - 1, true, 0},
      {kRow, kCol + 5, true, 0},         {1, 1, true, 0},
  };
  ForEachRow(cases, [](const Case& c) {
    EditorFixture f;
    // Moves the cursor off the first cell, so that an ignored click (still kCol + 1) can be told
    // from a click on the first cell (kCol).
    f.keys.type({key::kRight});
    f.keys.click(c.row, c.col);
    // Aimed at a column that no row expects, so a wheel that moved the cursor would be noticed.
    f.keys.wheel(host::MouseEvent::Action::WheelDown, kRow, kCol + 2);
    f.keys.type({key::kEsc});
    std::string text = "abcde";
    FieldOptions field = kField;
    field.clickEnds = c.clickEnds;
    // Called directly because edit() does not pass on the click's position.
    const FieldEnd end = EditField(f.con, text, EditStart::New, field);
    if (c.cursor == 0) {
      EXPECT_EQ(end.key, key::kMouse);
      EXPECT_EQ(end.click.row, c.row);
      EXPECT_EQ(end.click.col, c.col);
      EXPECT_TRUE(AllAttr(f.con, kRow, kCol, kRow, kCol + 4, kExit));
      return;
    }
    EXPECT_EQ(end.key, key::kEsc);
    ASSERT_EQ(f.seen.size(), 4u);
    // The waits come before Right, the click, the wheel and Esc, so index 2 shows the effect of
    // the click and index 3 that of the wheel.
    EXPECT_EQ(f.seen[2].col, c.cursor);
    EXPECT_EQ(f.seen[3].col, c.cursor);  // the wheel moved nothing
  });
}

TEST(FieldEditorTest, ResumeKeepsTheEditAttrAndUpperCaseOfTheNewEdit) {
  EditorFixture f;
  f.keys.type({key::kEsc});
  std::string text = "abc";
  f.edit(text, EditStart::New,
         {.upperCase = true, .exitAttr = kExit, .editAttr = 0x1E, .row = kRow, .col = kCol});
  // Alt-C blanks the field and returns to the first cell, where Left ends the edit. Without the
  // return, Left would only move the cursor back.
  f.keys.type({'q', key::kAltC, key::kLeft});
  // Leaves upperCase at its default, so capitals after the resume can only come from the new
  // edit's setting.
  const FieldOptions resumed = {.exitAttr = kExit, .editAttr = 0x2A, .row = kRow, .col = kCol};
  EXPECT_EQ(f.edit(text, EditStart::Resume, resumed), key::kLeft);
  EXPECT_EQ(text, "   ");
  // The resume painted its own editAttr; Alt-C blanked in the new edit's.
  EXPECT_EQ(f.seen[1].attr, 0x2A);
  EXPECT_EQ(f.seen.back().attr, 0x1E);
  // 'q' was upper-cased by the new edit's setting.
  f.keys.type({'q', key::kEsc});
  f.edit(text, EditStart::Resume, resumed);
  EXPECT_EQ(text, "Q  ");
}

TEST(FieldEditorTest, ResumeWithoutAnEarlierEditStartsANewOne) {
  EditorFixture f;
  f.keys.type({key::kEnter});
  std::string text = "abc";
  // With nothing to go on from, the text is drawn and the cursor starts in the first cell, just as
  // with EditStart::New.
  EXPECT_EQ(f.edit(text, EditStart::Resume), 13);
  EXPECT_EQ(RowText(f.con, kRow, kCol, 3), "abc");
  EXPECT_EQ(f.seen[0].col, kCol);
}

}  // namespace
}  // namespace kaven
