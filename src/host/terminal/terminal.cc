#include "host/terminal/terminal.h"
#include "host/write_all.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "host/locale_charset.h"
#include "host/files/temporary_files.h"
#include "host/terminal/terminal_output.h"

namespace kaven::host {
namespace {

constexpr int kOutputFd = 1;

// The attribute of a cleared screen: light grey on black.
constexpr std::uint8_t kClearedAttr = 0x07;

// xterm's stack of window titles (and icon names).
constexpr std::string_view kPushTitle = "\033[22;0t";
constexpr std::string_view kPopTitle = "\033[23;0t";

// Button presses and releases, and the wheel (1000), in the SGR form (1006).
constexpr std::string_view kMouseOn = "\033[?1000h\033[?1006h";
constexpr std::string_view kMouseOff = "\033[?1006l\033[?1000l";

// The signals whose default action ends the process, every one of them;
// each restores the terminal first and then takes its default course.
constexpr int kEndSignals[] = {SIGTERM, SIGHUP,  SIGINT,  SIGQUIT,   SIGSEGV, SIGBUS,
                               SIGFPE,  SIGILL,  SIGABRT, SIGUSR1,   SIGUSR2, SIGALRM,
                               SIGPIPE, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGTRAP,
                               SIGSYS,  SIGIO,   SIGPWR,  SIGSTKFLT};
constexpr int kEventSignals[] = {SIGWINCH, SIGCONT, SIGTSTP};
constexpr std::size_t kSignalCount = std::size(kEndSignals) + std::size(kEventSignals);

// What the signal handlers need, prepared in advance, since a handler may
// only make async-signal-safe calls.  Signal dispositions belong to the whole
// process, so this is the one piece of terminal state outside the Terminal.
struct Emergency {
  volatile sig_atomic_t rawModes = 0;     // the shell's modes must be put back
  volatile sig_atomic_t onAltScreen = 0;  // the normal screen must be put back
  volatile sig_atomic_t resized = 0;
  volatile sig_atomic_t resumed = 0;
  volatile sig_atomic_t wakes = 0;   // how often a handler woke the pipe
  sig_atomic_t drained = 0;          // the wakes the main line has drained
  volatile sig_atomic_t titled = 0;  // kaven's title shows: the former one must come back
  char leave[512] = {};              // mouse reports off, attributes, cursor, normal screen
  std::size_t leaveLength = 0;
  char titleBack[64] = {};  // the title cleared, the former one taken from the stack
  std::size_t titleBackLength = 0;
  std::size_t releaseLength = 0;  // the part before the normal screen
  struct termios shell = {};
  bool haveShell = false;
  int ttyFd = -1;
  int wakeRead = -1, wakeWrite = -1;
  struct sigaction saved[kSignalCount] = {};
  bool installed = false;
};
Emergency g;

// Async-signal-safe: the terminal as the shell had it.
void RestoreForShell() {
  if (g.titled) WriteAll(kOutputFd, std::string_view(g.titleBack, g.titleBackLength));
  g.titled = 0;
  if (g.onAltScreen || g.rawModes)
    WriteAll(kOutputFd, std::string_view(g.leave, g.onAltScreen ? g.leaveLength : g.releaseLength));
  if (g.rawModes && g.haveShell) tcsetattr(g.ttyFd, TCSANOW, &g.shell);
  g.onAltScreen = 0;
  g.rawModes = 0;
}

void Wake() {
  if (g.wakeWrite < 0) return;
  const char byte = 1;
  [[maybe_unused]] const ssize_t ignored = ::write(g.wakeWrite, &byte, 1);
  g.wakes = g.wakes + 1;
}

// The restored terminal and no half-written file left, then the signal's former course (its
// default, or a handler installed before kaven's, such as a sanitizer's): the signal is raised
// again and taken when this handler returns.
void OnEnd(int sig) {
  RestoreForShell();
  RemoveTemporaryFiles();
  for (std::size_t i = 0; i < std::size(kEndSignals); ++i)
    if (kEndSignals[i] == sig) sigaction(sig, &g.saved[i], nullptr);
  raise(sig);
}

void OnResize(int) {
  const int saved = errno;
  g.resized = 1;
  Wake();
  errno = saved;
}

void OnContinue(int) {
  const int saved = errno;
  g.resumed = 1;
  Wake();
  errno = saved;
}

// Ctrl+Z or SIGTSTP: restore the terminal when kaven holds it (a child's
// terminal is the child's), stop, and on the resume let the main line take
// the full screen back.
void OnStop(int) {
  const int saved = errno;
  if (g.rawModes) RestoreForShell();
  struct sigaction mine {
  }, dfl{};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(SIGTSTP, &dfl, &mine);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(SIGTSTP);  // stops here until SIGCONT
  sigprocmask(SIG_BLOCK, &set, nullptr);
  sigaction(SIGTSTP, &mine, nullptr);
  g.resumed = 1;
  Wake();
  errno = saved;
}

void AtExit() { RestoreForShell(); }

// A signal that was ignored when kaven started (nohup, a background job)
// stays ignored.
void Install(int sig, void (*handler)(int), struct sigaction* old) {
  sigaction(sig, nullptr, old);
  if (old->sa_handler == SIG_IGN) return;
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  for (int s : kEventSignals) sigaddset(&sa.sa_mask, s);
  sa.sa_flags = SA_RESTART;
  sigaction(sig, &sa, nullptr);
}

// Blocks the signals whose handlers touch the terminal, for a stretch of
// output or a change of modes that must not be cut in two.
class SignalBlock {
 public:
  SignalBlock() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : kEventSignals) sigaddset(&set, s);
    for (int s : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) sigaddset(&set, s);
    sigprocmask(SIG_BLOCK, &set, &old_);
  }
  ~SignalBlock() { sigprocmask(SIG_SETMASK, &old_, nullptr); }
  SignalBlock(const SignalBlock&) = delete;
  SignalBlock& operator=(const SignalBlock&) = delete;

 private:
  sigset_t old_;
};

// What leaves kaven's full screen for the shell's: the normal screen back,
// or, on a terminal without an alternate screen, a clear, so that the
// shell's prompt does not land inside kaven's screen.
bool HasAlternateScreen(const TerminalCaps& caps) {
  return !caps.smcup.empty() && !caps.rmcup.empty();
}

std::string LeaveOwnScreen(const TerminalCaps& caps) {
  return HasAlternateScreen(caps) ? caps.rmcup : caps.clear;
}

}  // namespace

Terminal::Terminal() {
  outputIsTty_ = isatty(kOutputFd) != 0;
  ttyFd_ = isatty(0) ? 0 : (outputIsTty_ ? kOutputFd : -1);
  utf8_ = LocaleIsUtf8();
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0' || !ReadTerminfo(term, caps_)) caps_ = AnsiCaps();
  const bool alternateSet = !caps_.smacs.empty() && !caps_.rmacs.empty();
  renderer_ = std::make_unique<TerminalRenderer>(
      caps_, MakeGlyphTable(utf8_, alternateSet ? caps_.acsc : std::string()));

  mouseAvailable_ = ReportsMouse(term != nullptr ? term : "", caps_);

  g.ttyFd = ttyFd_;
  g.haveShell = ttyFd_ >= 0 && tcgetattr(ttyFd_, &g.shell) == 0;
  armEmergency();
  const std::string titleBack =
      caps_.tsl + caps_.fsl + std::string(caps_.titleStack ? kPopTitle : std::string_view());
  g.titleBackLength = std::min(titleBack.size(), sizeof g.titleBack);
  std::memcpy(g.titleBack, titleBack.data(), g.titleBackLength);

  int wake[2];
  if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) == 0) {
    g.wakeRead = wake[0];
    g.wakeWrite = wake[1];
  }
  std::size_t i = 0;
  for (int s : kEndSignals) Install(s, OnEnd, &g.saved[i++]);
  Install(SIGWINCH, OnResize, &g.saved[i++]);
  Install(SIGCONT, OnContinue, &g.saved[i++]);
  Install(SIGTSTP, OnStop, &g.saved[i++]);
  if (!g.installed) std::atexit(AtExit);
  g.installed = true;
  readSize();
}

Terminal::~Terminal() {
  restoreTitle();
  if (fullScreen_) leaveFullScreen();
  flush();
  std::size_t i = 0;
  for (int s : kEndSignals) sigaction(s, &g.saved[i++], nullptr);
  for (int s : kEventSignals) sigaction(s, &g.saved[i++], nullptr);
  if (g.wakeRead >= 0) close(g.wakeRead);
  if (g.wakeWrite >= 0) close(g.wakeWrite);
  g.wakeRead = g.wakeWrite = -1;
}

int Terminal::wakeFd() const { return g.wakeRead; }

void Terminal::armEmergency() {
  SignalBlock block;
  const bool mouse = mouseAvailable_ && mouseWanted_;
  const std::string release = std::string(mouse ? kMouseOff : "") + renderer_->releaseBytes();
  const std::string leave = release + LeaveOwnScreen(caps_);
  g.leaveLength = std::min(leave.size(), sizeof g.leave);
  g.releaseLength = std::min(release.size(), g.leaveLength);
  std::memcpy(g.leave, leave.data(), g.leaveLength);
}

void Terminal::useMouse(bool wanted) {
  mouseWanted_ = wanted;
  armEmergency();
  updateMouse();
  flush();
}

void Terminal::updateMouse() {
  const bool on = mouseAvailable_ && mouseWanted_ && fullScreen_ && !released_ && !shellScreen_;
  if (on != mouseOn_) send(on ? kMouseOn : kMouseOff);
  mouseOn_ = on;
}

void Terminal::flush() {
  if (buffer_.empty()) return;
  // Only a handler that puts the terminal back could cut the bytes in two.
  std::optional<SignalBlock> block;
  if (g.rawModes || g.onAltScreen) block.emplace();
  const char* p = buffer_.data();
  std::size_t n = buffer_.size();
  while (n > 0) {
    const ssize_t w = ::write(kOutputFd, p, n);
    if (w > 0) {
      p += w;
      n -= static_cast<std::size_t>(w);
    } else if (w < 0 && errno == EINTR) {
      continue;
    } else if (w < 0 && errno == EAGAIN) {
      struct pollfd out = {kOutputFd, POLLOUT, 0};
      if (poll(&out, 1, 1000) <= 0) break;
    } else {
      // The output is full or gone; nothing can be shown any more.
      writeFailed_ = true;
      break;
    }
  }
  buffer_.clear();
}

void Terminal::readSize() {
  struct winsize ws {};
  const int fd = outputIsTty_ ? kOutputFd : ttyFd_;
  if (fd >= 0 && ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    cols_ = ws.ws_col;
    rows_ = ws.ws_row;
  }
  renderer_->setSize(cols_, rows_);
}

void Terminal::setRaw() {
  if (!g.haveShell) return;
  struct termios raw = g.shell;
  raw.c_iflag &=
      ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  g.rawModes = 1;
  tcsetattr(ttyFd_, TCSADRAIN, &raw);
}

void Terminal::setShellModes() {
  if (g.haveShell) tcsetattr(ttyFd_, TCSADRAIN, &g.shell);
  g.rawModes = 0;
}

void Terminal::enterFullScreen() {
  SignalBlock block;
  readSize();
  setRaw();
  send(caps_.smcup);
  g.onAltScreen = 1;
  clearScreen();
  fullScreen_ = true;
  released_ = false;
  updateMouse();
  flush();
}

void Terminal::leaveFullScreen() {
  SignalBlock block;
  fullScreen_ = false;
  updateMouse();
  std::string bytes;
  renderer_->release(bytes);
  send(bytes);
  // Leaving from the shell's screen keeps what the build wrote there, and
  // the cursor where the last tool left it.
  if (!shellScreen_) send(LeaveOwnScreen(caps_));
  flush();
  g.onAltScreen = 0;
  setShellModes();
  released_ = false;
  shellScreen_ = false;
}

void Terminal::scrollShellScreen() {
  if (!fullScreen_) return;
  SignalBlock block;
  send(caps_.sgr0);
  // Without an alternate screen the first of a build's screens takes the
  // place of kaven's own, which is painted over rather than kept.
  const bool keep = shellScreen_ || HasAlternateScreen(caps_);
  if (!shellScreen_) {
    send(caps_.rmcup);
    g.onAltScreen = 0;
    shellScreen_ = true;
    updateMouse();
  }
  // As many line feeds as the screen has rows, from where the cursor stands
  // (where kaven, the last tool or the shell left it), move the rows down
  // to the cursor's up into the scrollback and none of the blank ones below
  // it, so that the scrollback reads as the output did.
  if (keep) send(std::string(static_cast<std::size_t>(rows_), '\n'));
  renderer_->forget();
  std::string blanks;
  renderer_->blankRows(0, rows_ - 1, kClearedAttr, blanks);
  send(blanks);
  flush();
}

void Terminal::scrollShellScreenUp() {
  if (!onShellScreen()) return;
  SignalBlock block;
  send(caps_.sgr0);
  send(ExpandCap(caps_.cup, rows_ - 1, 0));
  send("\n");
  renderer_->scrolledUp();
  std::string blanks;
  renderer_->blankRows(rows_ - 1, rows_ - 1, kClearedAttr, blanks);
  send(blanks);
  flush();
}

void Terminal::returnToAlternateScreen(int goOnRow) {
  if (!fullScreen_ || !shellScreen_) return;
  SignalBlock block;
  // The shell's screen keeps what it shows but row goOnRow, which is
  // cleared, and the cursor at its start: the shell goes on from there when
  // kaven leaves its own screen again (entering it keeps the cursor).
  send(caps_.sgr0);
  send(ExpandCap(caps_.cup, std::clamp(goOnRow, 1, rows_) - 1, 0));
  send(caps_.el);
  send(caps_.smcup);
  g.onAltScreen = 1;
  shellScreen_ = false;
  updateMouse();
  clearScreen();
  flush();
}

void Terminal::release() {
  if (!fullScreen_ || released_) return;
  SignalBlock block;
  released_ = true;
  updateMouse();
  std::string bytes;
  // A tool writes on a build's screen in the colours of its cleared cells.
  renderer_->handOver(bytes, shellScreen_ ? kClearedAttr : -1);
  send(bytes);
  flush();
  setShellModes();
}

// Any child may have left the alternate screen on its way out (an editor
// does, and so may a compiler), so kaven's own screen is entered again
// before anything is drawn; entering it while on it changes nothing.
void Terminal::reclaim() {
  if (!fullScreen_ || !released_) return;
  SignalBlock block;
  setRaw();
  // After every child kaven is on its own screen again, whichever screen the
  // child left it on; a build's own screens are the shell's.
  // What the child may have changed is unknown since the hand-over.
  if (!shellScreen_) send(caps_.smcup);
  released_ = false;
  updateMouse();
  readSize();
  flush();
}

void Terminal::clearScreen() {
  send(caps_.sgr0);
  send(caps_.clear);
  renderer_->cleared();
}

void Terminal::setTitle(std::string_view text) {
  if (caps_.tsl.empty() || !outputIsTty_) return;
  SignalBlock block;
  if (!g.titled && caps_.titleStack) send(kPushTitle);
  g.titled = 1;
  send(caps_.tsl + TitleText(text, utf8_) + caps_.fsl);
  flush();
}

void Terminal::restoreTitle() {
  if (!g.titled) return;
  SignalBlock block;
  send(std::string_view(g.titleBack, g.titleBackLength));
  flush();
  g.titled = 0;
}

void Terminal::suspend() {
  flush();
  kill(getpid(), SIGTSTP);
}

unsigned Terminal::takeEvents() {
  // Without a wake since the last drain there is nothing to drain, nor any
  // event; one that comes after this look is seen the next time.
  const sig_atomic_t wakes = g.wakes;
  if (wakes == g.drained) return 0;
  g.drained = wakes;
  char drain[64];
  while (g.wakeRead >= 0 && ::read(g.wakeRead, drain, sizeof drain) > 0) {
  }
  unsigned events = 0;
  if (g.resized) {
    g.resized = 0;
    events |= kResized;
  }
  if (g.resumed) {
    g.resumed = 0;
    events |= kResumed;
  }
  if ((events & kResumed) && raw()) {
    SignalBlock block;
    setRaw();
    if (!shellScreen_) {
      send(caps_.smcup);
      g.onAltScreen = 1;
    }
    // The stop turned the reports off with the rest of kaven's modes.
    mouseOn_ = false;
    updateMouse();
    renderer_->forget();
  }
  if (events) readSize();
  return events;
}

}  // namespace kaven::host
