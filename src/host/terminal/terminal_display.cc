#include "host/terminal/terminal_display.h"

#include <algorithm>

namespace kaven::host {
namespace {

std::string Size(int cols, int rows) { return std::to_string(cols) + " x " + std::to_string(rows); }

// The words of text, a size kept in one piece, each line filled with as
// many as fit in width (a word wider than that gets a line of its own).
void Wrap(std::string_view text, int width, std::vector<std::string>& lines) {
  std::vector<std::string> words;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find(' ', at);
    if (end == std::string_view::npos) end = text.size();
    std::string word(text.substr(at, end - at));
    if (!words.empty() && (word == "x" || words.back().ends_with(" x"))) words.back() += " " + word;
    else words.push_back(word);
    at = end + 1;
  }
  std::string line;
  for (const std::string& word : words) {
    if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) lines.push_back(line);
}

}  // namespace

std::vector<std::string> NoticeLines(VideoMode need, int cols, int rows) {
  std::vector<std::string> lines, ending;
  Wrap("kaven needs a terminal of at least " + Size(need.cols, need.rows) + ";", cols, lines);
  Wrap("this one is " + Size(cols, rows) + ".", cols, lines);
  Wrap("Esc, Ctrl+C or q ends kaven.", cols, ending);
  // Lines below the last row would overwrite it: the ones telling how to
  // leave keep the bottom rows, and those above give way.
  const std::size_t room = static_cast<std::size_t>(std::max(rows, 1));
  if (ending.size() > room) ending.resize(room);
  if (lines.size() + ending.size() > room) lines.resize(room - ending.size());
  lines.insert(lines.end(), ending.begin(), ending.end());
  return lines;
}

void TerminalDisplay::setMode(VideoMode mode, bool fullScreen) {
  mode_ = mode;
  childCursor_ = false;
  if (fullScreen) {
    if (!t_.fullScreen()) t_.enterFullScreen();
    noticeShown_ = false;
  } else {
    if (t_.fullScreen()) t_.leaveFullScreen();
    haveLast_ = false;
    noticeShown_ = false;
  }
}

void TerminalDisplay::noteEvents(unsigned events) {
  // A resume matters only when kaven held the terminal; a child stopped
  // with it keeps what it wrote.
  if ((events & Terminal::kResized) || ((events & Terminal::kResumed) && t_.raw())) repaint_ = true;
}

void TerminalDisplay::present(TextPage& page) {
  noteEvents(t_.takeEvents());
  if (!t_.fullScreen()) {  // the shell's screen is not kaven's to draw on
    page.clean();
    return;
  }
  if (t_.released()) return;  // a child has the terminal: the damage waits
  // On the shell's screen the cursor stays where the last child left it while
  // kaven has nothing new to show, so that kaven's end leaves the shell's
  // prompt under the children's output.
  if (t_.onShellScreen() && unchangedSinceLast(page)) return;
  // A repaint would wipe what the children wrote: it waits for kaven's own.
  if (repaint_ && !t_.onShellScreen()) {
    repaint_ = false;
    noticeShown_ = false;
    t_.clearScreen();
    page.damageAll();
  }
  const bool keepCursor = keepsChildCursor(page);
  last_ = page;
  haveLast_ = true;
  draw(page, keepCursor);
  page.clean();
}

void TerminalDisplay::releaseForChild() {
  handedRow_ = last_.cursorRow;
  handedCol_ = last_.cursorCol;
  t_.release();
}

void TerminalDisplay::reclaimAfterChild() {
  t_.reclaim();
  childCursor_ = t_.onShellScreen();
}

bool TerminalDisplay::keepsChildCursor(const TextPage& page) {
  childCursor_ = childCursor_ && t_.onShellScreen() && page.cursorRow == handedRow_ &&
                 page.cursorCol == handedCol_;
  return childCursor_;
}

void TerminalDisplay::serviceEvents() {
  noteEvents(t_.takeEvents());
  if (!repaint_ || !t_.raw() || !haveLast_) return;
  TextPage page = last_;
  present(page);
}

bool TerminalDisplay::unchangedSinceLast(const TextPage& page) const {
  for (int row = 0; row < page.rows; ++row)
    if (page.rowDirty(row)) return false;
  return haveLast_ && page.cursorRow == last_.cursorRow && page.cursorCol == last_.cursorCol &&
         page.cursorStart == last_.cursorStart && page.cursorEnd == last_.cursorEnd;
}

void TerminalDisplay::useShellScreen() {
  t_.scrollShellScreen();
  childCursor_ = false;
  last_.reset(mode_.cols, mode_.rows);
  haveLast_ = false;
}

void TerminalDisplay::pushTopRowIntoScrollback() {
  if (!t_.onShellScreen() || t_.released()) return;
  t_.scrollShellScreenUp();
}

void TerminalDisplay::returnToOwnScreen() {
  if (!t_.onShellScreen()) return;
  // The status line that asked for a key stands on the page's last row: it
  // goes, and the shell's prompt comes there after kaven.
  t_.returnToAlternateScreen(mode_.rows);
  repaint_ = true;
}

void TerminalDisplay::draw(TextPage& page, bool keepCursor) {
  if (tooSmall() && !t_.onShellScreen()) {
    if (!noticeShown_) showNotice();
  } else {
    bytes_.clear();
    if (keepCursor) t_.renderer().renderKeepingCursor(page, bytes_);
    else t_.renderer().render(page, bytes_);
    t_.send(bytes_);
  }
  t_.flush();
}

void TerminalDisplay::showNotice() {
  t_.clearScreen();
  t_.send(t_.caps().civis);
  int row = 0;
  for (const std::string& line : NoticeLines(mode_, t_.cols(), t_.rows()))
    t_.send(ExpandCap(t_.caps().cup, row++, 0) + line);
  t_.renderer().forget();
  noticeShown_ = true;
}

void TerminalDisplay::clearShellScreen() {
  if (t_.fullScreen() || !t_.outputIsTerminal()) return;
  t_.send(t_.caps().clear);
  t_.flush();
}

}  // namespace kaven::host
