#include "host/processes/posix_processes.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "host/locale_charset.h"
#include "host/processes/child_start.h"
#include "host/write_all.h"

namespace kaven::host {
namespace {

// Without a process descriptor to wait on (an old kernel), a wait looks
// for ended children this often.
constexpr std::chrono::milliseconds kLookAgain{100};

void Close(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

ChildEnd EndOf(int waitStatus) {
  if (WIFEXITED(waitStatus)) return {ChildEnd::Way::Exited, WEXITSTATUS(waitStatus)};
  const int signal = WTERMSIG(waitStatus);
  if (signal == SIGINT || signal == SIGQUIT) return {ChildEnd::Way::Interrupted, 0};
  return {ChildEnd::Way::Signalled, 0};
}

// How the child ended, once it has.  Should the wait fail for good, how it
// ended is unknown, and it counts as ended by a signal.
bool Ended(pid_t pid, ChildEnd& end) {
  int status = 0;
  const pid_t done = ::waitpid(pid, &status, WNOHANG);
  if (done == 0 || (done < 0 && errno == EINTR)) return false;
  end = done < 0 ? ChildEnd{ChildEnd::Way::Signalled, 0} : EndOf(status);
  return true;
}

int SignalNumber(ChildSignal signal) {
  switch (signal) {
    case ChildSignal::Interrupt: return SIGINT;
    case ChildSignal::Terminate: return SIGTERM;
    case ChildSignal::Kill: return SIGKILL;
  }
  return SIGTERM;
}

// Reads what a non-blocking descriptor holds, so that the next poll waits
// for news.
void DrainEvents(int fd) {
  char bytes[4096];
  while (fd >= 0 && ::read(fd, bytes, sizeof bytes) > 0) {
  }
}

void KillAndWait(pid_t pid, bool ownGroup) {
  ::kill(ownGroup ? -pid : pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

// Every child still here is ended, in a scope or kept past one.
PosixProcesses::~PosixProcesses() {
  for (Child& child : children_) {
    KillAndWait(child.pid, child.ownGroup);
    release(child);
  }
  stopWatchingFiles();
}

void PosixProcesses::beginChildren() {
  if (depth_++ > 0) return;
  signals_.emplace();
  rule_ = RuleForChildren();
}

// A child still running now is left by an exception: it is killed and
// waited for, so that none outlives the scope; a kept one goes on.
void PosixProcesses::endChildren() {
  if (depth_ == 0 || --depth_ > 0) return;
  std::erase_if(children_, [this](Child& child) {
    if (child.kept) return false;
    KillAndWait(child.pid, child.ownGroup);
    release(child);
    return true;
  });
  stopWatchingFiles();
  signals_.reset();
  rule_.reset();
}

void PosixProcesses::stopWatchingFiles() {
  if (filesFd_ >= 0) ::close(filesFd_);
  filesFd_ = -1;
}

PosixProcesses::Child* PosixProcesses::find(int id) {
  for (Child& child : children_)
    if (child.id == id) return &child;
  return nullptr;
}

// Children that share a target (kaven's own process group) have it watched
// once.
void PosixProcesses::watch(const Child& child) {
  if (!signals_) return;
  for (const Child& other : children_)
    if (other.endTarget == child.endTarget) return;
  signals_->watch(child.endTarget);
}

void PosixProcesses::release(Child& child) {
  const auto sharing = std::count_if(children_.begin(), children_.end(), [&](const Child& c) {
    return c.endTarget == child.endTarget;
  });
  if (signals_ && sharing == 1) signals_->forget(child.endTarget);
  child.endTarget = 0;
  Close(child.output);
  Close(child.pidFd);
}

int PosixProcesses::start(const ChildStart& start) {
  if (start.path.empty() || start.path.find('\0') != std::string::npos) return -1;
  const GroupRule rule = rule_ ? *rule_ : RuleForChildren();
  Child child;
  child.kept = start.kept;
  child.ownGroup = start.group == ChildGroup::OwnGroup || rule == GroupRule::GroupOfItsOwn;
  int outputFd = -1;
  if (start.output == ChildOutput::Pipe) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return -1;
    child.output = ends[0];
    outputFd = ends[1];
  } else if (start.output == ChildOutput::File) {
    outputFd = ::open(start.outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (outputFd < 0) return -1;
  }
  child.pid = StartProcess(start, child.ownGroup, outputFd);
  Close(outputFd);
  if (child.pid < 0) {
    Close(child.output);
    return -1;
  }
  if (child.output >= 0)
    ::fcntl(child.output, F_SETFL, ::fcntl(child.output, F_GETFL) | O_NONBLOCK);
  child.pidFd = static_cast<int>(::syscall(SYS_pidfd_open, child.pid, 0));
  if (child.ownGroup) child.endTarget = -child.pid;
  // Leading its group, kaven's group is its own process id.
  else child.endTarget = rule == GroupRule::KavensOwnGroup ? -::getpid() : child.pid;
  child.id = next_++;
  if (!child.kept) watch(child);
  children_.push_back(child);
  return child.id;
}

void PosixProcesses::takeOutput(Child& child, ChildEvents& events) {
  char buffer[16384];
  std::string got;
  while (child.output >= 0) {
    const ssize_t n = ::read(child.output, buffer, sizeof buffer);
    if (n > 0) got.append(buffer, static_cast<std::size_t>(n));
    else if (n < 0 && errno == EAGAIN) break;
    // Its end, or a failure that will not pass.
    else if (n == 0 || errno != EINTR) Close(child.output);
  }
  if (!got.empty()) events.output.push_back({child.id, std::move(got)});
}

ChildEvents PosixProcesses::wait(std::chrono::milliseconds limit) {
  std::vector<pollfd> watched;
  watched.push_back({signals_ ? signals_->wakeFd() : -1, POLLIN, 0});
  watched.push_back({filesFd_, POLLIN, 0});
  bool everyEndSeen = true;
  for (const Child& child : children_) {
    watched.push_back({child.output, POLLIN, 0});  // a closed one (-1) is passed over
    watched.push_back({child.pidFd, POLLIN, 0});
    everyEndSeen &= child.pidFd >= 0;
  }
  const auto timeout = everyEndSeen ? limit : std::min(limit, kLookAgain);
  ::poll(watched.data(), watched.size(), static_cast<int>(timeout.count()));
  if (signals_) signals_->drainWake();
  DrainEvents(filesFd_);
  ChildEvents events;
  for (std::size_t k = 0; k < children_.size();) {
    Child& child = children_[k];
    // Once it has ended, all it wrote is in the pipe: a program it left
    // behind may hold the pipe open, and is not waited for.
    ChildEnd end;
    const bool ended = Ended(child.pid, end);
    takeOutput(child, events);
    if (!ended) {
      ++k;
      continue;
    }
    release(child);
    events.ended.push_back({child.id, end});
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(k));
  }
  if (signals_) {
    const Interrupts interrupts = signals_->takeInterrupts();
    events.interrupted = interrupts.any();
    if (interrupts.any()) interruptFromProcess_ = interrupts.fromProcess();
    events.endSignal = signals_->endSignal();
  }
  return events;
}

void PosixProcesses::signal(int id, ChildSignal signal) {
  if (const Child* child = find(id))
    ::kill(child->ownGroup ? -child->pid : child->pid, SignalNumber(signal));
}

bool PosixProcesses::running(int id) {
  Child* child = find(id);
  if (child == nullptr) return false;
  ChildEnd end;
  if (!Ended(child->pid, end)) return true;
  release(*child);
  std::erase_if(children_, [id](const Child& c) { return c.id == id; });
  return false;
}

bool PosixProcesses::watchDirectory(const std::string& path) {
  if (depth_ == 0) return false;
  if (filesFd_ < 0) filesFd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  return filesFd_ >= 0 &&
         ::inotify_add_watch(filesFd_, path.c_str(),
                             IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM |
                                 IN_DELETE | IN_ONLYDIR) >= 0;
}

// One sent to kaven's own process group comes back to kaven, which takes
// it for no new interrupt.
void PosixProcesses::passInterrupt(int id) {
  const Child* child = find(id);
  if (child == nullptr) return;
  if (child->ownGroup) ::kill(-child->pid, SIGINT);
  else if (interruptFromProcess_ && child->endTarget != 0) ::kill(child->endTarget, SIGINT);
}

std::chrono::steady_clock::time_point PosixProcesses::now() {
  return std::chrono::steady_clock::now();
}

std::optional<std::string> PosixProcesses::environmentValue(std::string_view name) {
  const char* value = ::getenv(std::string(name).c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

bool PosixProcesses::localeIsUtf8() { return LocaleIsUtf8(); }

void PosixProcesses::writeStandardOutput(std::string_view bytes) {
  std::fflush(stdout);  // what kaven wrote through the C library comes first
  WriteAll(1, bytes);
}

}  // namespace kaven::host
