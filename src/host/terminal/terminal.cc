#include "host/terminal/terminal.h"
#include "host/write_all.h"

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "host/files/temporary_files.h"

namespace kaven::host {
namespace {

constexpr int kOutputFd = 1;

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
  char leave[512] = {};  // attributes, cursor, normal screen
  std::size_t leaveLength = 0;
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

bool LocaleIsUtf8() {
  const locale_t loc = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
  if (loc == static_cast<locale_t>(nullptr)) return false;
  const char* codeset = nl_langinfo_l(CODESET, loc);
  const bool utf8 = codeset != nullptr &&
                    (std::strcmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "utf8") == 0);
  freelocale(loc);
  return utf8;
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

  g.ttyFd = ttyFd_;
  g.haveShell = ttyFd_ >= 0 && tcgetattr(ttyFd_, &g.shell) == 0;
  const std::string leave = renderer_->releaseBytes() + caps_.rmcup;
  g.leaveLength = std::min(leave.size(), sizeof g.leave);
  g.releaseLength = std::min(renderer_->releaseBytes().size(), g.leaveLength);
  std::memcpy(g.leave, leave.data(), g.leaveLength);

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

void Terminal::flush() {
  if (buffer_.empty()) return;
  SignalBlock block;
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
  flush();
}

void Terminal::leaveFullScreen() {
  SignalBlock block;
  std::string bytes;
  renderer_->release(bytes);
  send(bytes);
  // Leaving from the shell's screen keeps what the build wrote there, and
  // the cursor where the last tool left it.
  if (!shellScreen_) send(caps_.rmcup);
  flush();
  g.onAltScreen = 0;
  setShellModes();
  fullScreen_ = false;
  released_ = false;
  shellScreen_ = false;
}

void Terminal::scrollShellScreen() {
  if (!fullScreen_) return;
  SignalBlock block;
  send(caps_.sgr0);
  if (!shellScreen_) {
    send(caps_.rmcup);
    g.onAltScreen = 0;
    shellScreen_ = true;
  }
  // A line feed on the last row for every row of the screen moves all it
  // shows up into the scrollback.
  send(ExpandCap(caps_.cup, rows_ - 1, 0));
  send(std::string(static_cast<std::size_t>(rows_), '\n'));
  send(ExpandCap(caps_.cup, 0, 0));
  renderer_->cleared();
  flush();
}

void Terminal::scrollShellScreenUp() {
  if (!onShellScreen()) return;
  SignalBlock block;
  send(caps_.sgr0);
  send(ExpandCap(caps_.cup, rows_ - 1, 0));
  send("\n");
  renderer_->scrolledUp();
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
  clearScreen();
  flush();
}

void Terminal::release() {
  if (!fullScreen_ || released_) return;
  SignalBlock block;
  std::string bytes;
  renderer_->release(bytes);
  send(bytes);
  flush();
  setShellModes();
  released_ = true;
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
  if (!shellScreen_) send(caps_.smcup);
  renderer_->forget();
  released_ = false;
  readSize();
  flush();
}

void Terminal::clearScreen() {
  send(caps_.sgr0);
  send(caps_.clear);
  renderer_->cleared();
}

void Terminal::suspend() {
  flush();
  kill(getpid(), SIGTSTP);
}

unsigned Terminal::takeEvents() {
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
    renderer_->forget();
  }
  if (events) readSize();
  return events;
}

}  // namespace kaven::host
