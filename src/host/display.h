// Where the page of cells is shown: a terminal, or nothing at all in tests.
#pragma once

#include <string_view>

#include "host/text_page.h"

namespace kaven::host {

struct VideoMode {
  int cols = 80;
  int rows = 25;
};

class Display {
 public:
  virtual ~Display() = default;

  // The text mode found before kaven changed anything (the shell's screen).
  virtual VideoMode initialMode() const = 0;

  // A new text mode.  fullScreen true enters kaven's own full screen at that
  // size; false gives the shell's screen back.
  virtual void setMode(VideoMode mode, bool fullScreen) = 0;

  // Sends what changed on the page since the last present (damaged cells and
  // the cursor), then marks the page clean.  Called before kaven waits for a
  // key, plays a tune, writes to standard output, starts a child or ends.
  virtual void present(TextPage& page) = 0;

  // Clears the screen when kaven has not entered its full screen (batch
  // builds clear it before each compile); a log or a pipe gets nothing.
  virtual void clearShellScreen() = 0;

  // A child program takes the terminal in its normal modes, on kaven's
  // screen, and gives it back; afterwards kaven is on its full screen again
  // (whichever screen the child left it on; during a build, on the build's
  // screen), but nothing is known of what the screen shows, so the next
  // present positions and colours absolutely.
  virtual void releaseForChild() = 0;
  virtual void reclaimAfterChild() = 0;

  // Whether a full screen can be shown at all: standard input and standard
  // output are a terminal.
  virtual bool hasTerminal() const = 0;

  // Shows what follows on the shell's screen rather than kaven's own, so
  // that it stays there, and in the terminal's scrollback, after kaven has
  // ended.  Each call moves the rows the shell's screen shows down to the
  // cursor's into the scrollback (not the blank ones below) and leaves it
  // blank in attribute 07h, as a cleared screen; the page is then known to
  // be blank.  A no-op off the full screen.
  virtual void useShellScreen() = 0;
  // The page is about to scroll up a row on the shell's screen (teletype
  // output reached the bottom): the terminal scrolls with it, so that the
  // top row goes into the scrollback as it was shown.  The page must have
  // been presented just before.
  virtual void pushTopRowIntoScrollback() = 0;
  // Back to kaven's own full screen from the shell's; the next present
  // draws the whole page.  A no-op unless on the shell's screen.
  virtual void returnToOwnScreen() = 0;

  // The terminal's title says text (while a build runs), where it has a
  // title and standard output is that terminal.
  virtual void showTitle(std::string_view text) = 0;
  // The title the terminal had before the first showTitle comes back (or
  // kaven's is cleared where the terminal keeps no earlier one); nothing
  // when no title was shown.
  virtual void restoreTitle() = 0;
};

}  // namespace kaven::host
