// The page of cells on the real terminal.
#pragma once

#include <string>
#include <vector>

#include "host/display.h"
#include "host/terminal/terminal.h"

namespace kaven::host {

// The notice of a terminal of cols x rows, too small for a page of need:
// its lines, each broken at blanks to fit cols (a size such as "80 x 25"
// stays whole), the last ones telling how to end kaven from there; never
// more than rows lines, the others giving way to those.
std::vector<std::string> NoticeLines(VideoMode need, int cols, int rows);

class TerminalDisplay : public Display {
 public:
  explicit TerminalDisplay(Terminal& terminal) : t_(terminal) {}

  // The shell's screen stands for the PC's 80 x 25 text mode.
  VideoMode initialMode() const override { return {80, 25}; }
  void setMode(VideoMode mode, bool fullScreen) override;
  void present(TextPage& page) override;
  void clearShellScreen() override;
  void releaseForChild() override;
  void reclaimAfterChild() override;
  bool hasTerminal() const override { return t_.inputIsTerminal() && t_.outputIsTerminal(); }
  void useShellScreen() override;
  void pushTopRowIntoScrollback() override;
  void returnToOwnScreen() override;
  void showTitle(std::string_view text) override { t_.setTitle(text); }
  void restoreTitle() override { t_.restoreTitle(); }

  // Takes in the terminal's events while kaven waits: after a resize, or a
  // resume into the full screen, the last page is drawn again.
  void serviceEvents();

  // The notice of a terminal too small for the page is what it shows.
  bool noticeShown() const { return noticeShown_; }

 private:
  bool tooSmall() const { return t_.cols() < mode_.cols || t_.rows() < mode_.rows; }
  bool unchangedSinceLast(const TextPage& page) const;
  void noteEvents(unsigned events);
  bool keepsChildCursor(const TextPage& page);
  void draw(TextPage& page, bool keepCursor);
  void showNotice();

  Terminal& t_;
  VideoMode mode_;
  TextPage last_;  // the page as last presented
  bool haveLast_ = false;
  bool repaint_ = false;
  bool noticeShown_ = false;
  // A child on the shell's screen left the cursor where its output ended;
  // it stays there until kaven moves the page's cursor from where it was
  // when the child started.
  bool childCursor_ = false;
  int handedRow_ = 0, handedCol_ = 0;
  std::string bytes_;
};

}  // namespace kaven::host
