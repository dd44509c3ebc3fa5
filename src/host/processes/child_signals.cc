#include "host/processes/child_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <iterator>

#include "host/processes.h"

namespace kaven::host {
namespace {

static_assert(kInterruptSignal == SIGINT);

// Every signal whose default ends the process, but the faults kaven itself
// may raise (SEGV, BUS, FPE, ILL, ABRT, TRAP, SYS), which end it at once.
constexpr int kMinded[] = {SIGINT,  SIGQUIT, SIGTERM,   SIGHUP,  SIGUSR1,   SIGUSR2,
                           SIGALRM, SIGPIPE, SIGXCPU,   SIGXFSZ, SIGVTALRM, SIGPROF,
                           SIGIO,   SIGPWR,  SIGSTKFLT, SIGCHLD};
constexpr int kMostChildren = 64;

// What the handler reads and writes: only lock-free atomics.  Dispositions
// belong to the whole process, so there is one set of these too.
std::atomic<pid_t> g_targets[kMostChildren];
std::atomic<int> g_interrupts{0};  // Interrupts::kFrom... bits
volatile sig_atomic_t g_ended = 0;
struct sigaction g_saved[std::size(kMinded)] = {};
int g_wake[2] = {-1, -1};  // the read end, the end the handler writes

void Wake() {
  if (g_wake[1] < 0) return;
  const char byte = 0;
  [[maybe_unused]] const ssize_t ignored = ::write(g_wake[1], &byte, 1);
}

// Which way an interrupt came: from the terminal (its interrupt key, sent
// by the kernel to the whole foreground group) or from a process that sent
// it to kaven.  One kaven passed on to the process group it shares with its
// children is no new interrupt.
int InterruptOrigin(const siginfo_t* info) {
  if (info == nullptr) return Interrupts::kFromProcess;
  if (info->si_code == SI_KERNEL) return Interrupts::kFromTerminal;
  if (info->si_code == SI_USER && info->si_pid == ::getpid()) return 0;
  return Interrupts::kFromProcess;
}

// A child that was stopped (Ctrl+Z, SIGSTOP) is continued, so that it takes
// the signal now rather than SIGKILL after the grace.
void PassOn(pid_t target, int sig) {
  ::kill(target, sig);
  ::kill(target, SIGCONT);
}

void OnSignal(int sig, siginfo_t* info, void*) {
  const int saved = errno;
  Wake();
  errno = saved;
  if (sig == SIGINT || sig == SIGQUIT) {
    g_interrupts.fetch_or(InterruptOrigin(info));
    return;
  }
  // Passed on once: a target may be kaven's own process group, which sends
  // the signal back here.
  const bool first = g_ended == 0;
  g_ended = sig;
  if (!first) return;
  for (auto& target : g_targets)
    if (const pid_t t = target.load(); t != 0) PassOn(t, sig);
}

// A signal ignored when the child started (nohup, a job in the background)
// stays ignored; SIGCHLD gets its default.
void Install(int sig, struct sigaction& saved) {
  ::sigaction(sig, nullptr, &saved);
  if (saved.sa_handler == SIG_IGN && sig != SIGCHLD) return;
  struct sigaction action {};
  if (sig == SIGCHLD) {
    action.sa_handler = SIG_DFL;
  } else {
    action.sa_sigaction = OnSignal;
    action.sa_flags = SA_SIGINFO;
  }
  sigemptyset(&action.sa_mask);
  for (int s : kMinded) sigaddset(&action.sa_mask, s);
  ::sigaction(sig, &action, nullptr);
}

}  // namespace

// The handler in force takes the signal first (the terminal's puts the
// terminal back and raises it again); should kaven still be here after it,
// the default action ends it.
void EndWithSignal(int sig) {
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(sig);
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  ::sigaction(sig, &plain, nullptr);
  ::raise(sig);
  ::_exit(128 + sig);
}

ChildSignals::ChildSignals() {
  g_interrupts = 0;
  g_ended = 0;
  if (::pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0) g_wake[0] = g_wake[1] = -1;
  for (std::size_t i = 0; i < std::size(kMinded); ++i) Install(kMinded[i], g_saved[i]);
}

ChildSignals::~ChildSignals() {
  for (auto& target : g_targets) target.store(0);
  for (std::size_t i = std::size(kMinded); i-- > 0;) ::sigaction(kMinded[i], &g_saved[i], nullptr);
  for (int& end : g_wake) {
    if (end >= 0) ::close(end);
    end = -1;
  }
}

void ChildSignals::watch(int target) {
  for (auto& slot : g_targets) {
    pid_t empty = 0;
    if (slot.compare_exchange_strong(empty, target)) break;
  }
  // A signal that came before the child was noted is passed on now.
  if (g_ended != 0) PassOn(target, g_ended);
}

void ChildSignals::forget(int target) {
  for (auto& slot : g_targets) {
    pid_t mine = target;
    if (slot.compare_exchange_strong(mine, 0)) break;
  }
}

Interrupts ChildSignals::takeInterrupts() { return {g_interrupts.exchange(0)}; }

int ChildSignals::endSignal() const { return g_ended; }

int ChildSignals::wakeFd() const { return g_wake[0]; }

void ChildSignals::drainWake() {
  char bytes[64];
  while (g_wake[0] >= 0 && ::read(g_wake[0], bytes, sizeof bytes) > 0) {
  }
}

}  // namespace kaven::host
