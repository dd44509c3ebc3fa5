#include "host/programs/parallel_runs.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "host/programs/child_signals.h"
#include "host/programs/dos_program.h"
#include "host/programs/native_child.h"

namespace kaven::host {
namespace {

// Without a process descriptor to wait on (an old kernel), the waits look
// for ended children this often; and however a signal meets the wait, it is
// seen within this time.
constexpr int kLookAgainMs = 100;

bool Startable(const std::string& program) {
  return !program.empty() && program.find('\0') == std::string::npos;
}

// One child of the batch.
struct Child {
  std::size_t index = 0;
  pid_t pid = -1;
  int output = -1;    // the read end of its pipe; -1 once closed
  int pidFd = -1;     // readable once the child has ended; -1 where there is none
  int endTarget = 0;  // what SIGTERM and SIGHUP are passed on to
  int interruptTarget = 0;
  bool due = false;  // it wrote or ended since the last look, or may have
};

void Close(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Starts command i with its output into a new pipe; false when it could not
// be started.
bool Start(const Command& command, std::size_t i, ChildGroup group, Child& child) {
  if (!Startable(command.program)) return false;
  int pipeEnds[2];
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return false;
  child.index = i;
  child.pid = StartChild(AbsolutePath(command.program), command.arguments, group, pipeEnds[1]);
  ::close(pipeEnds[1]);
  if (child.pid < 0) {
    ::close(pipeEnds[0]);
    return false;
  }
  child.output = pipeEnds[0];
  ::fcntl(child.output, F_SETFL, ::fcntl(child.output, F_GETFL) | O_NONBLOCK);
  child.pidFd = static_cast<int>(::syscall(SYS_pidfd_open, child.pid, 0));
  child.endTarget = EndSignalTarget(child.pid, group);
  child.interruptTarget = InterruptTarget(child.pid, group);
  return true;
}

// The children still running.  Children that share a target (kaven's own
// process group) have it watched once.  Should the batch be left by an
// exception, they are ended and waited for, so that none outlives it.
class Children {
 public:
  explicit Children(ChildSignals& signals) : signals_(signals) {}
  ~Children() {
    for (Child& child : list_) {
      ::kill(child.interruptTarget, SIGTERM);
      int status = 0;
      while (::waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
      }
      release(child);
    }
  }
  Children(const Children&) = delete;
  Children& operator=(const Children&) = delete;

  std::vector<Child>& list() { return list_; }
  void add(const Child& child) {
    if (sharing(child.endTarget) == 0) signals_.watch(child.endTarget);
    list_.push_back(child);
  }
  // The child is no longer in the list's keeping (it has been waited for).
  void release(Child& child) {
    if (sharing(child.endTarget) == 1) signals_.forget(child.endTarget);
    child.endTarget = 0;
    Close(child.output);
    Close(child.pidFd);
  }
  void interruptAll() {
    for (const Child& child : list_) ::kill(child.interruptTarget, SIGINT);
  }

 private:
  std::size_t sharing(int target) const {
    std::size_t n = 0;
    for (const Child& child : list_) n += child.endTarget == target;
    return n;
  }

  ChildSignals& signals_;
  std::vector<Child> list_;
};

// Sleeps until a child writes or ends, a signal arrives, or some time has
// gone by; marks the children to look at.
void WaitForActivity(std::vector<Child>& children, std::vector<pollfd>& watched) {
  watched.clear();
  bool everyEndSeen = true;
  for (const Child& child : children) {
    watched.push_back({child.output, POLLIN, 0});  // a closed one (-1) is passed over
    watched.push_back({child.pidFd, POLLIN, 0});
    everyEndSeen &= child.pidFd >= 0;
  }
  const int timeout = everyEndSeen ? kLookAgainMs * 10 : kLookAgainMs;
  const bool timedOut = ::poll(watched.data(), watched.size(), timeout) <= 0;
  for (std::size_t k = 0; k < children.size(); ++k)
    children[k].due = timedOut || children[k].pidFd < 0 || watched[2 * k].revents != 0 ||
                      watched[2 * k + 1].revents != 0;
}

// Hands what the child has written so far to the observer; closes the pipe
// at its end.
void TakeOutput(Child& child, BatchObserver& observer) {
  char buffer[16384];
  while (child.output >= 0) {
    const ssize_t got = ::read(child.output, buffer, sizeof buffer);
    if (got > 0) {
      observer.output(child.index, std::string_view(buffer, static_cast<size_t>(got)));
    } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
      Close(child.output);
    } else if (errno == EAGAIN) {
      return;
    }
  }
}

// The status of a child that has ended, else false.
bool Ended(const Child& child, int& status) {
  int waitStatus = 0;
  const pid_t done = ::waitpid(child.pid, &waitStatus, WNOHANG);
  if (done == 0 || (done < 0 && errno == EINTR)) return false;
  status = done < 0 ? child_status::kKilled : StatusFromWait(waitStatus);
  return true;
}

// The batch as it goes: what starts next, and whether anything may.
class SideBySide {
 public:
  SideBySide(std::span<const Command> commands, std::size_t jobs, BatchObserver& observer,
             ChildSignals& signals)
      : commands_(commands),
        jobs_(jobs),
        observer_(observer),
        group_(GroupForChild()),
        children_(signals) {}

  void run(ChildSignals& signals) {
    for (;;) {
      startWhatMay();
      if (children_.list().empty()) return;
      WaitForActivity(children_.list(), watched_);
      if (signals.takeInterrupt()) {
        stopped_ = true;
        children_.interruptAll();
      }
      if (signals.endSignal() != 0) stopped_ = true;
      collect();
    }
  }

 private:
  void startWhatMay() {
    while (!stopped_ && next_ < commands_.size() && children_.list().size() < jobs_) {
      const Command& command = commands_[next_];
      if (command.afterAll && !children_.list().empty()) return;
      if (command.afterAll && !allWell_) {
        stopped_ = true;
        return;
      }
      const std::size_t i = next_++;
      observer_.starting(i);
      Child child;
      if (Start(command, i, group_, child)) children_.add(child);
      else end(i, child_status::kNotStarted);
    }
  }

  void collect() {
    std::vector<Child>& list = children_.list();
    for (std::size_t k = 0; k < list.size();) {
      Child& child = list[k];
      if (!child.due) {
        ++k;
        continue;
      }
      TakeOutput(child, observer_);
      int status = 0;
      if (!Ended(child, status)) {
        ++k;
        continue;
      }
      // What it wrote last is in the pipe still; a program it left behind
      // may hold the pipe open, and is not waited for.
      TakeOutput(child, observer_);
      children_.release(child);
      const std::size_t i = child.index;
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(k));
      end(i, status);
    }
  }

  void end(std::size_t i, int status) {
    if (status != 0) allWell_ = false;
    if (!observer_.ended(i, status)) stopped_ = true;
  }

  std::span<const Command> commands_;
  std::size_t jobs_;
  BatchObserver& observer_;
  ChildGroup group_;
  Children children_;
  std::vector<pollfd> watched_;
  std::size_t next_ = 0;
  bool stopped_ = false;
  bool allWell_ = true;
};

}  // namespace

void RunSideBySide(std::span<const Command> commands, int jobs, BatchObserver& observer) {
  // What kaven wrote to standard output comes before what the children write.
  std::fflush(nullptr);
  ChildSignals signals;
  {
    SideBySide batch(commands, jobs > 1 ? static_cast<std::size_t>(jobs) : 1, observer, signals);
    batch.run(signals);
  }
  signals.EndIfSignalled();
}

}  // namespace kaven::host
