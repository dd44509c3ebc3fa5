#include "appearance/help_viewer.h"

#include <algorithm>
#include <span>
#include <string_view>

#include "app/dialog_colors.h"
#include "app/messages.h"
#include "app/tones.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "console/window.h"
#include "dos/uncrunch.h"

namespace kaven {
namespace {

// The menu window and its bar, which runs over the items' 18 columns.
constexpr Region kMenu = {.top = 6, .left = 26, .bottom = 16, .right = 55};
constexpr int kItemCol = 32, kItemLastCol = 49;
constexpr int kFirstItemRow = 8, kLastItemRow = 12, kItemStep = 2;

struct Topic {
  std::string_view item;
  int firstPage;
  int pages;
};
constexpr Topic kTopics[] = {
    {" About KAVEN.EXE  ", 1, 3},
    {" Compiler Options ", 4, 1},
    {"   Link Options   ", 5, 3},
};
constexpr int kTopicCount = 3;

// Page p (1 to 7) over the whole screen.
void ShowPage(App& app, int page) {
  RestoreRegion(app.console, {.top = 1, .left = 1, .bottom = 25, .right = 80},
                app.HelpPages.data() + kHelpPageCells * (page - 1) + 1);
}

void DrawMenu(App& app) {
  Console& con = app.console;
  const ColorSet& c = app.colors();
  OpenWindow(con, kMenu, DialogColors(c));
  PrintAt(con, "[ Help Topics ]", kMenu.top, kMenu.left + 1, Attr(c.WindowFrameColor));
  for (int t = 0; t < kTopicCount; ++t)
    PrintAt(con, kTopics[t].item, kFirstItemRow + kItemStep * t, kItemCol, Attr(c.WindowBoldColor));
  PrintAt(con, "\x18\x19 select     <CR> view", 14, 29, Attr(c.WindowBodyColor));
  PrintAt(con, "ESC exit help", 15, 35, Attr(c.WindowBodyColor));
}

void PaintBar(App& app, int row, int attr) {
  PaintBox(app.console, row, kItemCol, row, kItemLastCol, attr);
}

// The topic (1 to 3) whose item a click pressed; 0 for any other click.
int TopicClicked(const Click& click) {
  if (!click.isPress() || click.col < kItemCol || click.col > kItemLastCol) return 0;
  for (int t = 0; t < kTopicCount; ++t)
    if (click.row == kFirstItemRow + kItemStep * t) return t + 1;
  return 0;
}

// The menu of topics: the topic (1 to 3) chosen with Enter or a click, or 0
// for Esc.  Keys typed ahead are dropped before each key is taken; a click
// elsewhere does nothing.
int ChooseTopic(App& app) {
  Console& con = app.console;
  DrawMenu(app);
  int bar = kFirstItemRow;
  for (;;) {
    PaintBar(app, bar, Attr(app.colors().BounceBarColor));
    FlushKeys(con);
    const KeyOrClick in = WaitForKeyOrClick(con);
    if (in.isClick()) {
      const int topic = TopicClicked(in.click);
      if (topic == 0) continue;
      CloseWindow(con);
      return topic;
    }
    const int was = bar;
    switch (in.key) {
      case key::kEsc: CloseWindow(con); return 0;
      case key::kEnter: CloseWindow(con); return (bar - kFirstItemRow) / kItemStep + 1;
      case key::kDown: bar = bar == kLastItemRow ? kFirstItemRow : bar + kItemStep; break;
      case key::kUp: bar = bar == kFirstItemRow ? kLastItemRow : bar - kItemStep; break;
      default: RefusalTone(app); break;
    }
    PaintBar(app, was, Attr(app.colors().WindowBoldColor));
  }
}

// A one-page topic takes keys as they come, typed ahead or not, and lets
// every key but Tab and Esc pass without a sound.
int ShowOnePage(App& app, int page) {
  ShowPage(app, page);
  for (;;) {
    const int k = WaitForKey(app.console);
    if (k == key::kTab || k == key::kEsc) return k;
  }
}

// The key a turn of the wheel pages as; 0 for a click, which does nothing.
int PagingKey(const Click& click) {
  switch (click.kind) {
    case Click::Kind::WheelUp: return key::kPgUp;
    case Click::Kind::WheelDown: return key::kPgDn;
    case Click::Kind::Press: break;
  }
  return 0;
}

// A topic of several pages drops keys typed ahead before each key, and
// sounds the error tone at its first and last pages and for unknown keys.
// The wheel pages as PgUp and PgDn do.
int ShowPages(App& app, const Topic& topic) {
  int page = 1;
  for (;;) {
    ShowPage(app, topic.firstPage + page - 1);
    FlushKeys(app.console);
    const KeyOrClick in = WaitForKeyOrClick(app.console);
    const int k = in.isClick() ? PagingKey(in.click) : in.key;
    switch (k) {
      case 0: break;
      case key::kTab:
      case key::kEsc: return k;
      case key::kPgDn:
        if (page == topic.pages) RefusalTone(app);
        else ++page;
        break;
      case key::kPgUp:
        if (page == 1) RefusalTone(app);
        else --page;
        break;
      default: RefusalTone(app); break;
    }
  }
}

}  // namespace

// The help file fills cells 1 to 14000; what it holds beyond them is cut
// off, and cells it does not reach stay 0.
void LoadHelpFile(App& app, const std::string& fileName) {
  std::fill(app.HelpPages.begin(), app.HelpPages.end(), 0);
  Uncrunch(app.dos, std::span(app.HelpPages).subspan(1, kHelpCells), fileName);
}

HelpLeaves HelpViewer(App& app) {
  if (!app.HelpLoaded) {
    ShowMessage(app, "Help file not found");
    return HelpLeaves::ScreenUnderMenu;
  }
  HelpLeaves leaves = HelpLeaves::ScreenUnderMenu;
  for (;;) {
    const int topic = ChooseTopic(app);
    if (topic == 0) return leaves;
    leaves = HelpLeaves::HelpPage;
    if (ShowHelpTopic(app, topic) != key::kTab) return leaves;
  }
}

// A topic number outside 1 to 3 shows nothing and ends as Esc would.
int ShowHelpTopic(App& app, int topic) {
  if (topic < 1 || topic > kTopicCount) return key::kEsc;
  const Topic& t = kTopics[topic - 1];
  return t.pages == 1 ? ShowOnePage(app, t.firstPage) : ShowPages(app, t);
}

}  // namespace kaven
