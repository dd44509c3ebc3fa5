// The real terminal: its modes, its size, the signals that concern it, and
// the one buffer through which every byte kaven sends to it goes.
//
// kaven's full screen is the terminal's alternate screen in raw mode (no
// echo, no line editing, no signal keys: Ctrl+C is key 3).  However kaven
// ends (normally, by an exception, SIGTERM, SIGHUP or a fatal signal) the
// terminal gets the shell's modes, its own attributes, a visible cursor and
// its normal screen back.  Ctrl+Z (byte 26, or SIGTSTP from outside) stops
// kaven with the terminal restored; the resume enters the full screen again.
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
  // Each call scrolls what that screen shows up into the scrollback and
  // leaves it blank with the cursor at the top left.
  void scrollShellScreen();
  // Scrolls the whole shell's screen up a row, its top row going into the
  // scrollback; the renderer's knowledge of the cells moves up with it.
  void scrollShellScreenUp();
  // Back from the shell's screen to the alternate screen, cleared.  Row
  // goOnRow (from 1) of the shell's screen is cleared, and the shell goes on
  // from its start once kaven leaves its full screen.
  void returnToAlternateScreen(int goOnRow);
  // kaven's full screen is shown on the shell's screen for a build.
  bool onShellScreen() const { return fullScreen_ && shellScreen_; }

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
  int cols_ = 80, rows_ = 25;
};

}  // namespace kaven::host
