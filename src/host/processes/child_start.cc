#include "host/processes/child_start.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

namespace kaven::host {
namespace {

// What the child needs, made before it is started: the child shares
// kaven's memory until it runs its program (vfork), and may only make
// async-signal-safe calls.
struct Prepared {
  std::vector<std::string> texts;  // argv's, then the environment's
  std::vector<char*> argv;
  std::vector<char*> envp;
  char** environment = environ;
};

bool Overridden(std::string_view entry, const ChildStart& child) {
  for (const auto& [name, value] : child.environment)
    if (entry.size() > name.size() && entry.starts_with(name) && entry[name.size()] == '=')
      return true;
  return false;
}

void Prepare(const ChildStart& child, Prepared& p) {
  p.texts.push_back(child.path);
  p.texts.insert(p.texts.end(), child.arguments.begin(), child.arguments.end());
  const std::size_t words = p.texts.size();
  if (!child.environment.empty()) {
    for (char** e = environ; *e != nullptr; ++e)
      if (!Overridden(*e, child)) p.texts.emplace_back(*e);
    for (const auto& [name, value] : child.environment) p.texts.push_back(name + "=" + value);
  }
  for (std::size_t i = 0; i < p.texts.size(); ++i)
    (i < words ? p.argv : p.envp).push_back(p.texts[i].data());
  p.argv.push_back(nullptr);
  p.envp.push_back(nullptr);
  if (!child.environment.empty()) p.environment = p.envp.data();
}

struct Descriptors {
  int output = -1;   // becomes 1 and 2
  int input = -1;    // becomes 0
  int failure = -1;  // the write end that tells the parent why the exec failed
};

// A descriptor where a standard one goes (kaven started without that one)
// is copied above them: else the input could take the output's place, and
// a descriptor made its own standard one would keep its close-on-exec.
int OutOfTheWay(int fd) { return fd >= 0 && fd <= 2 ? ::fcntl(fd, F_DUPFD_CLOEXEC, 3) : fd; }

// In the child: the group, the parent's death, default signal actions and
// an empty mask, the descriptors, the directory, the program.
// failure: where it tells, in the memory it shares with kaven, why it
// could not run the program.
[[noreturn]] void Become(const ChildStart& child, const Prepared& p, bool ownGroup, pid_t parent,
                         const Descriptors& fds, volatile int* failure) {
  if (ownGroup) ::setpgid(0, 0);
  if (child.endsWithKaven) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(127);
  }
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  for (int sig = 1; sig < NSIG; ++sig) ::sigaction(sig, &plain, nullptr);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  // Both moved first, as one may sit where the other goes; -1 (none given)
  // is no descriptor, and leaves the standard one as it is.
  const int input = OutOfTheWay(fds.input), output = OutOfTheWay(fds.output);
  ::dup2(input, 0);
  ::dup2(output, 1);
  ::dup2(output, 2);
  if (child.directory.empty() || ::chdir(child.directory.c_str()) == 0)
    ::execve(p.argv[0], p.argv.data(), p.environment);
  *failure = errno != 0 ? errno : ENOEXEC;
  ::_exit(127);
}

void Close(int fd) {
  if (fd >= 0) ::close(fd);
}

}  // namespace

GroupRule RuleForChildren() {
  if (::getpgrp() == ::getpid()) return GroupRule::KavensOwnGroup;
  for (int fd = 0; fd <= 2; ++fd)
    if (::tcgetpgrp(fd) == ::getpgrp()) return GroupRule::SharedGroup;
  return GroupRule::GroupOfItsOwn;
}

pid_t StartProcess(const ChildStart& child, bool ownGroup, int outputFd) {
  Prepared p;
  Prepare(child, p);
  Descriptors fds{.output = outputFd};
  if (child.input == ChildInput::Null) fds.input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  // What kaven wrote to standard output comes before what the child writes.
  std::fflush(nullptr);
  // No handler of kaven's runs in the child before it has its defaults.
  sigset_t every, before;
  sigfillset(&every);
  ::pthread_sigmask(SIG_SETMASK, &every, &before);
  const pid_t parent = ::getpid();
  volatile int failure = 0;
  // kaven waits while the child gets ready, and goes on once it runs its
  // program: no copy of kaven's memory is made for it.
  const pid_t pid = ::vfork();
  if (pid == 0) Become(child, p, ownGroup, parent, fds, &failure);
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  Close(fds.input);
  if (pid < 0 || failure == 0) return pid;
  // It has ended by now (kaven went on at its _exit): the wait takes its
  // status without waiting.
  int status = 0;
  ::waitpid(pid, &status, 0);
  return -1;
}

}  // namespace kaven::host
