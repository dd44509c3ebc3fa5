// The multi-column pick list: paging by columns, keys, resuming.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/pick_list.h"
#include "console/screen.h"
#include "support/table.h"
#include "support/test_console.h"

namespace kaven {
namespace {

using test::ForEachRow;
using test::HeadlessConsole;
using test::RowText;

// The data-file picker's geometry: 15 rows of 4 columns, 12 wide, 2 apart.
constexpr int kRows = 15, kCols = 4, kLen = 12, kGap = 2, kTop = 7, kLeft = 14;
constexpr int kNorm = 0x17, kHi = 0x70;
constexpr PickListLayout kLayout = {.itemLen = kLen,
                                    .normAttr = kNorm,
                                    .hiAttr = kHi,
                                    .rows = kRows,
                                    .cols = kCols,
                                    .gap = kGap,
                                    .topRow = kTop,
                                    .leftCol = kLeft};

// Item n: a 12-character name that shows its number.
std::string Name(int n) {
  char name[32];
  std::snprintf(name, sizeof name, "F%03d.LNK    ", n);
  return name;
}

// items[0] is not part of the list (the picker keeps its search there).
std::vector<std::string> Items(int count) {
  std::vector<std::string> items = {"*.LNK"};
  for (int n = 1; n <= count; ++n) items.push_back(Name(n));
  return items;
}

int SlotRow(int slot) { return kTop + slot % kRows; }
int SlotCol(int slot) { return kLeft + slot / kRows * (kLen + kGap); }

struct Shown {
  int first = 0;     // item in the first slot
  int selected = 0;  // item in the highlighted slot, 0 if none
};

// Reads the page back and checks that it is one consistent page of the list.
Shown ReadPage(const Console& con, int count) {
  Shown s;
  s.first = std::stoi(RowText(con, SlotRow(0), SlotCol(0) + 1, 3));
  for (int slot = 0; slot < kRows * kCols; ++slot) {
    const int n = s.first + slot;
    const std::string text = RowText(con, SlotRow(slot), SlotCol(slot), kLen);
    EXPECT_EQ(text, n <= count ? Name(n) : std::string(kLen, ' ')) << "slot " << slot;
    const int attr = con.page.attrAt(SlotRow(slot), SlotCol(slot));
    if (attr == kHi) s.selected = n;
    else EXPECT_EQ(attr, kNorm) << "slot " << slot;
  }
  return s;
}

struct PickFixture {
  HeadlessConsole h;
  std::vector<std::string> items;
  Picked picked;

  explicit PickFixture(int count) : items(Items(count)) {}
  void run(int firstSel, int count) {
    picked = PickList(h.con, items, {.first = 1, .count = count, .firstSel = firstSel}, kLayout);
  }
  void repeat(std::int16_t k, int times) {
    for (int i = 0; i < times; ++i) h.keys.type({k});
  }
};

struct MoveCase {
  const char* name;
  int count, firstSel;
  std::vector<std::pair<std::int16_t, int>> keys;  // key, times
  int selection, first;
};

TEST(PickListTest, Moving) {
  const MoveCase cases[] = {
      {"first page", 70, 1, {}, 1, 1},
      {"down to the end of the page", 70, 1, {{key::kDown, 59}}, 60, 1},
      {"down beyond the page scrolls a column", 70, 1, {{key::kDown, 60}}, 61, 16},
      {"61 items, down beyond the page", 61, 1, {{key::kDown, 60}}, 61, 16},
      {"the page of the first selection", 70, 65, {}, 65, 61},
      {"right stops at the last item", 70, 64, {{key::kRight, 1}}, 70, 61},
      {"right scrolls a column", 70, 50, {{key::kRight, 1}}, 65, 16},
      {"right within the page", 70, 3, {{key::kRight, 2}}, 33, 1},
      {"left within the first column", 70, 10, {{key::kLeft, 1}}, 1, 1},
      {"left by a column", 70, 40, {{key::kLeft, 1}}, 25, 1},
      {"left on a scrolled page", 70, 1, {{key::kDown, 60}, {key::kLeft, 1}}, 46, 16},
      {"left scrolls back a column",
       100,
       1,
       {{key::kDown, 75}, {key::kUp, 45}, {key::kLeft, 1}},
       16,
       16},
      {"left scrolls back to the start",
       70,
       1,
       {{key::kDown, 60}, {key::kUp, 45}, {key::kLeft, 1}},
       1,
       1},
      {"up scrolls back", 70, 1, {{key::kDown, 60}, {key::kUp, 46}}, 15, 1},
      {"up keeps the page while on it", 70, 1, {{key::kDown, 60}, {key::kUp, 45}}, 16, 16},
      {"up on the first item", 70, 1, {{key::kUp, 1}}, 1, 1},
      {"down on the last item", 70, 70, {{key::kDown, 2}}, 70, 61},
      {"one item", 1, 1, {{key::kDown, 1}, {key::kRight, 1}, {key::kLeft, 1}}, 1, 1},
  };
  ForEachRow(cases, [](const MoveCase& c) {
    PickFixture f(c.count);
    for (const auto& [k, times] : c.keys) f.repeat(k, times);
    f.h.keys.type({key::kEnter});
    f.run(c.firstSel, c.count);
    EXPECT_EQ(f.picked.key, 13);
    EXPECT_EQ(f.picked.selection, c.selection);
    const Shown shown = ReadPage(f.h.con, c.count);
    EXPECT_EQ(shown.first, c.first);
    EXPECT_EQ(shown.selected, c.selection);
    EXPECT_FALSE(f.h.keys.exhausted);
  });
}

// The mouse on the list: each click comes at a wait of its own, well apart
// from the one before unless both come at once (a double click); the list
// ends with the click that picks or with Esc after the script.
TEST(PickListTest, ClickingAndTheWheel) {
  using Action = host::MouseEvent::Action;
  struct Step {
    Action action;
    int slot = 0;        // the slot of a press, counted from 0 on the page
    int cell = 0;        // its cell within the name, from 0
    bool twice = false;  // a second press at once with the first
  };
  struct Case {
    const char* name;
    int count, firstSel, downs;
    std::vector<Step> steps;
    int key, selection;
  };
  const Step wheelDown{Action::WheelDown}, wheelUp{Action::WheelUp};
  const Case cases[] = {
      {"a click moves the bar", 70, 1, 0, {{Action::Press, 19, kLen - 1}}, 27, 20},
      {"a click on the bar picks the name", 70, 5, 0, {{Action::Press, 4}}, 13, 5},
      {"a second click, however late, picks it",
       70,
       1,
       0,
       {{Action::Press, 44}, {Action::Press, 44}},
       13,
       45},
      {"a double click picks it", 70, 1, 0, {{Action::Press, 59, 3, true}}, 13, 60},
      {"a blank slot after the last name", 10, 3, 0, {{Action::Press, 15}}, 27, 3},
      {"on a scrolled page", 70, 1, 60, {{Action::Press, 0}}, 27, 16},
      {"the wheel moves the bar", 70, 1, 0, {wheelDown, wheelDown, wheelDown, wheelUp}, 27, 3},
      {"the wheel stops at the first name", 70, 1, 0, {wheelUp}, 27, 1},
      // Name 61 in the last slot but 14: the page begins with name 16.
      {"the wheel scrolls the page", 70, 60, 0, {wheelDown, {Action::Press, 45}}, 13, 61},
  };
  ForEachRow(cases, [](const Case& c) {
    SCOPED_TRACE(c.name);
    PickFixture f(c.count);
    f.repeat(key::kDown, c.downs);
    f.h.keys.onWait = [&f] { f.h.clock.now += 10; };
    for (const Step& step : c.steps) {
      if (step.action != Action::Press) {
        f.h.keys.wheel(step.action, 1, 1);
        continue;
      }
      f.h.keys.click(SlotRow(step.slot), SlotCol(step.slot) + step.cell);
      if (step.twice) f.h.keys.batches.back().push_back(f.h.keys.batches.back().front());
    }
    f.h.keys.type({key::kEsc});
    f.run(c.firstSel, c.count);
    EXPECT_EQ(f.picked.key, c.key);
    EXPECT_EQ(f.picked.selection, c.selection);
    EXPECT_EQ(ReadPage(f.h.con, c.count).selected, c.selection);
    EXPECT_FALSE(f.h.keys.exhausted);
  });
}

// Clicks that land on no name leave the list as it was.
TEST(PickListTest, ClicksBesideTheNamesDoNothing) {
  const int cells[][2] = {{kTop, kLeft + kLen},          {kTop, kLeft + kLen + kGap - 1},
                          {kTop - 1, kLeft},             {kTop + kRows, kLeft},
                          {kTop, kLeft - 1},             {kTop, SlotCol(59) + kLen},
                          {kTop + 3, SlotCol(59) + 20}};
  ForEachRow(cells, [](const int(&cell)[2]) {
    PickFixture f(70);
    f.h.keys.click(cell[0], cell[1]);
    f.h.keys.type({key::kEsc});
    f.run(2, 70);
    EXPECT_EQ(f.picked.key, 27);
    EXPECT_EQ(f.picked.selection, 2);
    EXPECT_EQ(f.h.keys.waits, 2);
  });
}

TEST(PickListTest, EveryOtherKeyEndsTheList) {
  ForEachRow<int>({13, 27, int{'a'}, 9, 200, key::kF1, key::kPgDn, key::kHome, key::kEnd},
                  [](int k) {
                    PickFixture f(70);
                    f.h.keys.type({key::kDown, static_cast<std::int16_t>(k)});
                    f.run(5, 70);
                    EXPECT_EQ(f.picked.key, k);
                    EXPECT_EQ(f.picked.selection, 6);
                  });
}

TEST(PickListTest, ResumeRedrawsTheSameListAndGoesOn) {
  PickFixture f(70);
  f.repeat(key::kDown, 60);
  f.h.keys.type({'x'});
  f.run(1, 70);
  ASSERT_EQ(f.picked.key, 'x');
  ClearBox(f.h.con, 1, 1, 25, 80, 0x07);

  // The list comes back with its own items, layout, page and selection.
  f.h.keys.type({key::kDown, key::kEnter});
  std::vector<Shown> seen;
  f.h.keys.onWait = [&] { seen.push_back(ReadPage(f.h.con, 70)); };
  const Picked picked = ResumePickList(f.h.con);
  EXPECT_EQ(picked.key, 13);
  EXPECT_EQ(picked.selection, 62);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].first, 16);
  EXPECT_EQ(seen[0].selected, 61);
  EXPECT_EQ(seen[1].selected, 62);
}

TEST(PickListTest, GapsAreNeverWritten) {
  PickFixture f(20);
  FillBox(f.h.con, 1, 1, 25, 80, 0x5A, '#');
  f.h.keys.type({key::kEnter});
  f.run(1, 20);
  for (int row = kTop; row < kTop + kRows; ++row) {
    for (int k = 0; k < kCols - 1; ++k) {
      const int gap = kLeft + k * (kLen + kGap) + kLen;
      EXPECT_EQ(RowText(f.h.con, row, gap, kGap), "##") << row << "," << gap;
      EXPECT_EQ(f.h.con.page.attrAt(row, gap), 0x5A);
    }
  }
  EXPECT_EQ(RowText(f.h.con, kTop, kLeft + kCols * (kLen + kGap) - kGap, 1), "#");
  ReadPage(f.h.con, 20);  // slots 21 to 60 blank in the normal colour
}

TEST(PickListTest, NoListReturnsEscAtOnce) {
  {
    HeadlessConsole h;  // a resume before any list
    const Picked picked = ResumePickList(h.con);
    EXPECT_EQ(picked.key, 27);
    EXPECT_EQ(picked.selection, 0);
    EXPECT_EQ(h.keys.waits, 0);
  }
  struct Case {
    int items, first, count;
  };
  ForEachRow<Case>({{5, 1, 0}, {0, 1, 3}, {5, 6, 1}, {5, -1, 2}}, [](const Case& c) {
    PickFixture f(c.items);
    f.picked = PickList(f.h.con, f.items, {.first = c.first, .count = c.count}, kLayout);
    EXPECT_EQ(f.picked.key, 27);
    EXPECT_EQ(f.picked.selection, 0);
    EXPECT_EQ(f.h.keys.waits, 0);
    EXPECT_TRUE(test::AllAttr(f.h.con, 1, 1, 25, 80, 0x07));
    // And a resume after it has nothing to resume either.
    EXPECT_EQ(ResumePickList(f.h.con).key, 27);
  });
}

TEST(PickListTest, ACountBeyondTheItemsIsCutToThem) {
  PickFixture f(5);
  f.h.keys.type({key::kRight, key::kEnter});
  f.run(9, 70);
  EXPECT_EQ(f.picked.selection, 5);
  EXPECT_EQ(ReadPage(f.h.con, 5).selected, 5);
}

}  // namespace
}  // namespace kaven
