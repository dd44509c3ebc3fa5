// The signals kaven minds while it waits for its children.
//
// While a ChildSignals lives: SIGINT and SIGQUIT are noted instead of ending
// kaven, with the way they came (a child in kaven's process group gets the
// terminal's from the terminal itself; one sent to kaven alone, or one for
// a child in a group of its own, is passed on or not, as the programs
// layer decides); SIGTERM,
// SIGHUP and every other signal that would end kaven from outside (USR1,
// ALRM, PIPE, XCPU, ...; not the faults kaven itself may raise) are passed on
// to every child noted with watch(), with SIGCONT after them for a child
// that was stopped, and noted too, so that kaven waits for
// its children, removes what it made for them on the way out
// (the programs layer throws EndedBySignal), and only then ends with the
// signal's status;
// SIGCHLD is at its default, so that no handler reaps a child before kaven
// waits for it.  A signal found ignored stays ignored; the dispositions
// found are put back at the end.
#pragma once

namespace kaven::host {

// Ends the program with sig as its status, raised again once the child it
// was passed on to has ended.
[[noreturn]] void EndWithSignal(int sig);

// The interrupts (SIGINT, SIGQUIT) that arrived, by the way they came.
struct Interrupts {
  static constexpr int kFromTerminal = 1;  // the terminal's key: its whole foreground group has it
  static constexpr int kFromProcess = 2;   // sent to kaven alone (kill -INT)
  int from = 0;
  bool any() const { return from != 0; }
  bool fromProcess() const { return (from & kFromProcess) != 0; }
};

class ChildSignals {
 public:
  ChildSignals();
  ~ChildSignals();
  ChildSignals(const ChildSignals&) = delete;
  ChildSignals& operator=(const ChildSignals&) = delete;

  // target as kill() takes it: a child's pid, or minus its process group.
  void watch(int target);
  void forget(int target);

  // The interrupts that arrived since the last call.
  Interrupts takeInterrupts();
  // An ending signal arrived (SIGTERM, SIGHUP, ...): the signal, else 0.
  int endSignal() const;

  // Readable once a minded signal has arrived since the last drain: a wait
  // that polls it cannot miss a signal that comes just before it sleeps.
  int wakeFd() const;
  void drainWake();
};

}  // namespace kaven::host
