#include "host/terminal/terminal_display.h"

namespace kaven::host {

void TerminalDisplay::setMode(VideoMode mode, bool fullScreen) {
  mode_ = mode;
  if (fullScreen) {
    if (!t_.fullScreen()) t_.enterFullScreen();
    noticeShown_ = false;
  } else {
    if (t_.fullScreen()) t_.leaveFullScreen();
    haveLast_ = false;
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
  if (repaint_) {
    repaint_ = false;
    noticeShown_ = false;
    t_.clearScreen();
    page.damageAll();
  }
  last_ = page;
  haveLast_ = true;
  draw(page);
  page.clean();
}

void TerminalDisplay::serviceEvents() {
  noteEvents(t_.takeEvents());
  if (!repaint_ || !t_.raw() || !haveLast_) return;
  TextPage page = last_;
  present(page);
}

void TerminalDisplay::draw(TextPage& page) {
  if (tooSmall()) {
    if (!noticeShown_) showNotice();
  } else {
    bytes_.clear();
    t_.renderer().render(page, bytes_);
    t_.send(bytes_);
  }
  t_.flush();
}

void TerminalDisplay::showNotice() {
  t_.clearScreen();
  t_.send(t_.caps().civis);
  t_.send("kaven needs a terminal of at least " + std::to_string(mode_.cols) + " x " +
          std::to_string(mode_.rows) + "; this one is " + std::to_string(t_.cols()) + " x " +
          std::to_string(t_.rows()));
  t_.renderer().forget();
  noticeShown_ = true;
}

void TerminalDisplay::clearShellScreen() {
  if (t_.fullScreen() || !t_.outputIsTerminal()) return;
  t_.send(t_.caps().clear);
  t_.flush();
}

}  // namespace kaven::host
