// The real terminal: its modes, its size, the signals that concern it, and
// the one buffer through which every byte kaven sends to it goes.
//
// kaven's full screen is the terminal's alternate screen in raw mode (no
// echo, no line editing, no signal keys: Ctrl+C is key 3), with the mouse
// reporting its buttons and wheel where the terminal can (never to a child,
// nor on a build's screens, so that the terminal's own selection works
// there).  However kaven
// ends (normally, by an exception, SIGTERM, SIGHUP or a fatal signal) the
// terminal gets the shell's modes, its own attributes, a visible cursor and
// its normal screen back (a terminal without an alternate screen is cleared).  Ctrl+Z (byte 26, or
// SIGTSTP from outside) stops kaven with the terminal restored; the resume enters the full screen
// again.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "host/terminal/terminal_renderer.h"

namespace kaven::host {

class Terminal {
 public:
  Terminal();
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // The byte streams: keys come from input, everything goes to output.
  int inputFd() const { return 0; }
  int wakeFd() const;
  bool outputIsTerminal() const { return outputIsTty_; }
  bool inputIsTerminal() const { return ttyFd_ == 0; }
  bool utf8() const { return utf8_; }
  const TerminalCaps& caps() const { return caps_; }
  TerminalRenderer& renderer() { return *renderer_; }

  void send(std::string_view bytes) { buffer_.append(bytes); }
  // Writes the buffer out.
  void flush();
  // Whether a write to standard output has failed since kaven started (a
  // full disk, a closed or broken output): what it held never arrived.
  bool writeFailed() const { return writeFailed_; }

  // Whether kaven asks for mouse reports while its own screen shows, where
  // the terminal has them (the default); false keeps them off throughout.
  void useMouse(bool wanted);

  // kaven's full screen: entered, and not handed to a child.
  bool fullScreen() const { return fullScreen_; }
  bool released() const { return released_; }
  // Raw mode is in force: kaven's full screen and not handed over.
  bool raw() const { return fullScreen_ && !released_; }

  void enterFullScreen();
  void leaveFullScreen();
  // A child takes the terminal in the shell's modes on kaven's screen.
  void release();
  // kaven takes it back, on its own screen again whatever the child did.
  void reclaim();
  // Sends the attribute reset and the clear; the renderer forgets.
  void clearScreen();

  // A build writes on the shell's normal screen (in kaven's modes), so that
  // what it wrote stays there, and in the scrollback, after kaven ends.
  // Each call scrolls the rows of that screen down to the cursor's up into
  // the scrollback and leaves it blank in light grey on black, with the
  // cursor at the top left.  A child started there writes in those colours.
  void scrollShellScreen();
  // Scrolls the whole shell's screen up a row, its top row going into the
  // scrollback and a blank one in light grey on black coming in at the
  // bottom; the renderer's knowledge of the cells moves up with it.
  void scrollShellScreenUp();
  // Back from the shell's screen to the alternate screen, cleared.  Row
  // goOnRow (from 1) of the shell's screen is cleared, and the shell goes on
  // from its start once kaven leaves its full screen.
  void returnToAlternateScreen(int goOnRow);
  // kaven's full screen is shown on the shell's screen for a build.
  bool onShellScreen() const { return fullScreen_ && shellScreen_; }

  // The terminal's title says text (where it has a title and standard
  // output is the terminal); the title it had before the first comes back
  // with restoreTitle, or else when kaven ends, however it ends.  Where
  // the terminal keeps no stack of titles, kaven's is cleared instead.
  void setTitle(std::string_view text);
  void restoreTitle();

  // Stops kaven as Ctrl+Z does; returns after the resume.
  void suspend();

  enum Event : unsigned { kResized = 1, kResumed = 2 };
  // The events since the last call (window size changes, resumes after a
  // stop); a resume into the full screen has taken raw mode and the
  // alternate screen again.
  unsigned takeEvents();

  // The terminal's size in cells, as last seen.
  int cols() const { return cols_; }
  int rows() const { return rows_; }

 private:
  void readSize();
  void setRaw();
  void setShellModes();
  void armEmergency();
  // Asks for mouse reports exactly while kaven's own screen shows.
  void updateMouse();

  TerminalCaps caps_;
  bool utf8_ = true;
  bool outputIsTty_ = false;
  int ttyFd_ = -1;  // where the modes are set: the input's terminal
  std::unique_ptr<TerminalRenderer> renderer_;
  std::string buffer_;
  bool writeFailed_ = false;
  bool fullScreen_ = false;
  bool released_ = false;
  bool shellScreen_ = false;
  bool mouseAvailable_ = false;  // the terminal reports the mouse
  bool mouseWanted_ = true;
  bool mouseOn_ = false;  // reports are asked for now
  int cols_ = 80, rows_ = 25;
};

}  // namespace kaven::host
