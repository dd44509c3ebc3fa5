// The signals kaven minds while children run, on a process of its own:
// which signals are noted and how they came, and which processes an ending
// signal is passed on to.
#include "host/processes/child_signals.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <iterator>
#include <string>

#include "support/forked.h"

namespace kaven::host {
namespace {

using test::InOwnProcessGroup;

// A process that waits for a signal, with the signals at their defaults
// (or, catchingTerm, one that exits with 7 on SIGTERM); it holds none of the
// test's descriptors, and ends with its parent.
pid_t Waiter(bool catchingTerm = false) {
  const pid_t parent = ::getpid();
  int ready[2];
  if (::pipe(ready) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(1);
    const int none = ::open("/dev/null", O_RDWR);
    for (int fd = 0; fd <= 2; ++fd) ::dup2(none, fd);
    if (catchingTerm) ::signal(SIGTERM, [](int) { ::_exit(7); });
    ::close(ready[0]);
    ::close(ready[1]);  // now it is ready
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char byte;
  while (::read(ready[0], &byte, 1) < 0 && errno == EINTR) {
  }
  ::close(ready[0]);
  return pid;
}

// The waiter's exit code once it ends of itself within ten seconds, else -1
// (and it is killed).
int ExitOf(pid_t waiter) {
  int status = 0;
  for (int tries = 0; tries < 1000; ++tries) {
    if (::waitpid(waiter, &status, WNOHANG) == waiter)
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    ::usleep(10'000);
  }
  ::kill(waiter, SIGKILL);
  ::waitpid(waiter, &status, 0);
  return -1;
}

// The signal that ends the waiter, killed now: one passed on to it earlier
// has already sealed its end, else SIGKILL does.
int EndOf(pid_t waiter) {
  ::kill(waiter, SIGKILL);
  int status = 0;
  while (::waitpid(waiter, &status, 0) < 0) {
  }
  return WIFSIGNALED(status) ? WTERMSIG(status) : -1;
}

// Whether the wait's descriptor is readable, or becomes so within the time.
bool Woken(const ChildSignals& signals, int milliseconds = 0) {
  pollfd wake{signals.wakeFd(), POLLIN, 0};
  int ready = 0;
  while ((ready = ::poll(&wake, 1, milliseconds)) < 0 && errno == EINTR) {
  }
  return ready == 1;
}

// Each check gives its own exit code, so that a failure says which.
TEST(ChildSignals, AnEndingSignalReachesTheTargetsWatchedWhenItComesOrAfter) {
  const int result = InOwnProcessGroup([] {
    const pid_t watched = Waiter(), forgotten = Waiter(), later = Waiter(), earlier = Waiter();
    const pid_t stopped = Waiter(true);
    ::kill(stopped, SIGSTOP);  // as by Ctrl+Z: it takes the signal once continued
    if (int status = 0; ::waitpid(stopped, &status, WUNTRACED) != stopped || !WIFSTOPPED(status))
      return 9;
    {
      ChildSignals signals;
      signals.watch(earlier);
    }
    ChildSignals signals;
    signals.watch(stopped);
    signals.watch(watched);
    signals.watch(forgotten);
    signals.forget(forgotten);  // it ended: its pid may go to another process
    ::raise(SIGTERM);
    if (signals.endSignal() != SIGTERM) return 10;
    if (!Woken(signals)) return 11;
    signals.watch(later);  // started after the signal came
    if (EndOf(watched) != SIGTERM) return 12;
    if (EndOf(forgotten) != SIGKILL) return 13;
    if (EndOf(later) != SIGTERM) return 14;
    if (EndOf(earlier) != SIGKILL) return 15;  // a target of an earlier run
    if (ExitOf(stopped) != 7) return 16;
    return 0;
  });
  EXPECT_EQ(result, 0);
}

// An interrupt that another process sent is noted as such, once; one kaven
// sent its own process group comes back to it, and is no new interrupt.
TEST(ChildSignals, InterruptsAreNotedByTheWayTheyCame) {
  const int result = InOwnProcessGroup([] {
    ChildSignals signals;
    ::kill(::getpid(), SIGINT);
    if (signals.takeInterrupts().any()) return 10;
    if (!Woken(signals)) return 11;
    signals.drainWake();
    if (Woken(signals)) return 12;
    test::SendFromOutside(SIGQUIT);
    if (!signals.takeInterrupts().fromProcess()) return 13;
    if (signals.takeInterrupts().any()) return 14;
    if (signals.endSignal() != 0) return 15;
    return 0;
  });
  EXPECT_EQ(result, 0);
}

// The terminal's interrupt key (here a pseudo-terminal's) reaches the whole
// foreground group, children and all: it is noted as from the terminal.
TEST(ChildSignals, TheTerminalsInterruptKeyIsNotedAsFromTheTerminal) {
  const int result = test::OnATerminalOfItsOwn([](int keys) {
    ChildSignals signals;
    if (::write(keys, "\x03", 1) != 1) return 11;
    if (!Woken(signals, 10'000)) return 12;
    const Interrupts interrupts = signals.takeInterrupts();
    return interrupts.any() && !interrupts.fromProcess() ? 0 : 13;
  });
  EXPECT_EQ(result, 0);
}

// A run after another starts afresh, and none leaves a descriptor open.
TEST(ChildSignals, EachRunStartsAfreshAndLeavesNothingOpen) {
  const int result = InOwnProcessGroup([] {
    const int before = test::OpenDescriptors();
    {
      ChildSignals signals;
      ::raise(SIGUSR1);
      ::raise(SIGINT);
    }
    if (test::OpenDescriptors() != before) return 10;
    ChildSignals signals;
    if (signals.endSignal() != 0 || signals.takeInterrupts().any()) return 11;
    if (Woken(signals)) return 12;
    return 0;
  });
  EXPECT_EQ(result, 0);
}

int toldHandled = -1;  // where the handler of the process below tells it ran

// kaven ends with the signal it held back: the handler in force takes it
// first (the terminal's would put the terminal back), also where the signal
// was blocked; one that returns does not keep kaven alive.
TEST(EndWithSignal, EndsTheProcessByTheSignalAfterItsHandler) {
  int told[2];
  ASSERT_EQ(::pipe(told), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(told[0]);
    toldHandled = told[1];
    sigset_t term;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    ::sigprocmask(SIG_BLOCK, &term, nullptr);
    ::signal(SIGTERM, [](int) { [[maybe_unused]] const auto n = ::write(toldHandled, "h", 1); });
    EndWithSignal(SIGTERM);
  }
  ::close(told[1]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
  }
  char got[4] = {};
  const ssize_t n = ::read(told[0], got, sizeof got);
  ::close(told[0]);
  EXPECT_EQ(std::string(got, n > 0 ? static_cast<std::size_t>(n) : 0), "h");
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit code " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
}

}  // namespace
}  // namespace kaven::host
