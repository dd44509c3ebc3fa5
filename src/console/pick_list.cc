#include <algorithm>
#include <optional>

#include "console/keyboard.h"
#include "console/pick_list.h"
#include "console/screen.h"

namespace kaven {
namespace {

int PageSize(const PickListState& s) { return s.layout.rows * s.layout.cols; }

// Item n (1-based), exactly itemLen characters wide.
std::string Slot(const PickListState& s, int n) {
  std::string text = n <= s.count ? s.items[n - 1] : std::string();
  text.resize(s.layout.itemLen, ' ');
  return text;
}

// The page column by column, from the top of each; slots after the last
// item are blank.  The gaps between the columns are not touched.
void DrawPage(Console& con, const PickListState& s) {
  const PickListLayout& l = s.layout;
  for (int slot = 0; slot < PageSize(s); ++slot) {
    const int n = s.firstOnPage + slot;
    const int row = l.topRow + slot % l.rows;
    const int col = l.leftCol + slot / l.rows * (l.itemLen + l.gap);
    PrintAt(con, Slot(s, n), row, col, n == s.selection ? l.hiAttr : l.normAttr);
  }
}

// Scrolls by one column when the selection has left the page.
void KeepOnPage(PickListState& s) {
  if (s.selection >= s.firstOnPage + PageSize(s)) s.firstOnPage += s.layout.rows;
  if (s.selection < s.firstOnPage) s.firstOnPage -= s.layout.rows;
}

// Moves the selection for an arrow key; false for any other key.
bool Move(PickListState& s, int k) {
  const int rows = s.layout.rows;
  switch (k) {
    case key::kDown:
      if (s.selection < s.count) ++s.selection;
      break;
    case key::kUp:
      if (s.selection > 1) --s.selection;
      break;
    case key::kRight: s.selection = std::min(s.selection + rows, s.count); break;
    case key::kLeft:
      if (s.selection > rows) {
        s.selection -= rows;
      } else {
        s.selection = 1;
        s.firstOnPage = 1;
      }
      break;
    default: return false;
  }
  KeepOnPage(s);
  return true;
}

// The item shown at a cell; 0 for the gaps, the blank slots after the last
// item and any cell outside the page.
int ItemAt(const PickListState& s, int row, int col) {
  const PickListLayout& l = s.layout;
  const int r = row - l.topRow, x = col - l.leftCol, step = l.itemLen + l.gap;
  if (r < 0 || r >= l.rows || x < 0 || step <= 0 || x % step >= l.itemLen) return 0;
  const int column = x / step;
  if (column >= l.cols) return 0;
  const int n = s.firstOnPage + column * l.rows + r;
  return n <= s.count ? n : 0;
}

// A click on an item moves the selection there; on the item already
// selected, or as a double click, it picks the item as Enter does.  The
// wheel moves the selection as Up and Down do.
std::optional<Picked> TakeClick(PickListState& s, const Click& click) {
  if (!click.isPress()) {
    Move(s, click.kind == Click::Kind::WheelUp ? key::kUp : key::kDown);
    return std::nullopt;
  }
  const int n = ItemAt(s, click.row, click.col);
  if (n == 0) return std::nullopt;
  if (n == s.selection || click.twice) return Picked{.key = key::kEnter, .selection = n};
  s.selection = n;
  return std::nullopt;
}

// Takes a copy of the new list and its geometry; false when it has no items.
bool NewList(PickListState& s, const std::vector<std::string>& items, int first, int firstSel,
             int count) {
  const int available = first >= 0 ? static_cast<int>(items.size()) - first : 0;
  count = std::min(count, available);
  s.shown = count >= 1;
  if (!s.shown) return false;
  s.items.assign(items.begin() + first, items.begin() + first + count);
  s.count = count;
  s.layout.itemLen = std::max(s.layout.itemLen, 0);
  s.layout.rows = std::max(s.layout.rows, 1);
  s.layout.cols = std::max(s.layout.cols, 1);
  s.selection = std::clamp(firstSel, 1, count);
  s.firstOnPage = s.selection - (s.selection - 1) % PageSize(s);
  return true;
}

}  // namespace

// A list without items (count 0, or nothing in items from first on), and a
// resume before any list, draw nothing and return at once with Esc (27) and
// no selection (0).  A count beyond the items given is cut to them, and the
// first selection is kept within the list.
Picked PickList(Console& con, const std::vector<std::string>& items, const PickItems& pick,
                const PickListLayout& layout) {
  PickListState& s = con.pickList;
  s.layout = layout;
  NewList(s, items, pick.first, pick.firstSel, pick.count);
  return ResumePickList(con);
}

Picked ResumePickList(Console& con) {
  PickListState& s = con.pickList;
  if (!s.shown) return {.key = key::kEsc, .selection = 0};
  for (;;) {
    DrawPage(con, s);
    const KeyOrClick in = WaitForKeyOrClick(con);
    if (!in.isClick()) {
      if (!Move(s, in.key)) return {.key = in.key, .selection = s.selection};
    } else if (const std::optional<Picked> picked = TakeClick(s, in.click)) {
      s.selection = picked->selection;
      return *picked;
    }
  }
}

}  // namespace kaven
