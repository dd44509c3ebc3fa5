// One DOS child run through DOSBox: the checks, the private directory with
// the run's files, the emulator started unseen in its own process group,
// the wait that stops it on an interrupt, and the output copied back.
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "host/process_runner.h"
#include "host/programs/child_signals.h"
#include "host/programs/dos_program.h"
#include "host/write_all.h"

extern char** environ;

namespace kaven::host {
namespace {

constexpr std::chrono::milliseconds kPoll{100};
constexpr std::chrono::seconds kGrace{2};  // after SIGTERM, before SIGKILL

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

std::string CurrentDirectory() {
  std::error_code ec;
  std::string dir = std::filesystem::current_path(ec).string();
  return ec ? std::string() : dir;
}

std::string Absolute(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  return CurrentDirectory() + "/" + path;
}

bool IsExecutableFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The private directory of one run, named KV and six more characters so
// that DOS can name it; removed with its files afterwards.
class WorkDirectory {
 public:
  explicit WorkDirectory(const std::string& root) {
    for (int attempt = 0; attempt < 8 && dos_.name.empty(); ++attempt) {
      std::string pattern = root + "/KVXXXXXX";
      if (::mkdtemp(pattern.data()) == nullptr) return;
      DosName name = DosNameOf(pattern);
      if (name.ok()) {
        path_ = pattern;
        dos_ = name;
      } else {
        ::rmdir(pattern.c_str());
      }
    }
  }
  ~WorkDirectory() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  WorkDirectory(const WorkDirectory&) = delete;
  WorkDirectory& operator=(const WorkDirectory&) = delete;

  bool ok() const { return !path_.empty(); }
  const std::filesystem::path& path() const { return path_; }
  const std::string& dos() const { return dos_.name; }

 private:
  std::filesystem::path path_;
  DosName dos_;
};

std::string TempRoot(const DosRunOptions& options) {
  if (!options.tempRoot.empty()) return options.tempRoot;
  const char* tmp = ::getenv("TMPDIR");
  if (tmp != nullptr && *tmp == '/' && DosNameOf(tmp).ok()) return tmp;
  return "/tmp";
}

struct Ending {
  bool started = false;
  bool interrupted = false;
  int status = 0;  // as waitpid gives it
};

std::vector<std::string> DosboxEnvironment(const WorkDirectory& work) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string_view entry = *e;
    if (entry.starts_with("SDL_VIDEODRIVER=") || entry.starts_with("SDL_AUDIODRIVER=") ||
        entry.starts_with("HOME="))
      continue;
    env.emplace_back(entry);
  }
  env.push_back("SDL_VIDEODRIVER=dummy");
  env.push_back("SDL_AUDIODRIVER=dummy");
  env.push_back("HOME=" + work.path().string());  // DOSBox keeps nothing of the user's
  return env;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> p;
  for (std::string& t : texts) p.push_back(t.data());
  p.push_back(nullptr);
  return p;
}

// In the child: its own process group, so that the terminal's interrupt
// keys reach kaven only; gone when kaven is; default signal actions; no
// input; DOSBox's own chatter to the log.
[[noreturn]] void StartDosbox(pid_t parent, int logFd, char** argv, char** envp) {
  ::setpgid(0, 0);
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (::getppid() != parent) ::_exit(127);
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE, SIGCHLD, SIGTSTP, SIGTTIN, SIGTTOU})
    ::sigaction(sig, &plain, nullptr);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  int nul = ::open("/dev/null", O_RDONLY);
  if (nul >= 0) ::dup2(nul, 0);
  ::dup2(logFd, 1);
  ::dup2(logFd, 2);
  ::execve(argv[0], argv, envp);
  ::_exit(127);
}

Ending RunDosbox(const std::string& dosbox, const WorkDirectory& work) {
  Ending ending;
  std::string log = (work.path() / kLogFile).string();
  int logFd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (logFd < 0) return ending;
  std::vector<std::string> args = {dosbox, "-conf", (work.path() / kConfigFile).string()};
  std::vector<std::string> env = DosboxEnvironment(work);
  std::vector<char*> argv = Pointers(args), envp = Pointers(env);

  ChildSignals signals;
  // The child's end wakes the wait below at once: SIGCHLD is held for it.
  sigset_t childEnd, before;
  sigemptyset(&childEnd);
  sigaddset(&childEnd, SIGCHLD);
  ::sigprocmask(SIG_BLOCK, &childEnd, &before);
  pid_t parent = ::getpid();
  pid_t pid = ::fork();
  if (pid == 0) StartDosbox(parent, logFd, argv.data(), envp.data());
  ::close(logFd);
  if (pid < 0) {
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    return ending;
  }
  ::setpgid(pid, pid);
  signals.watch(-pid);
  ending.started = true;

  auto killAt = std::chrono::steady_clock::time_point::max();
  for (;;) {
    pid_t done = ::waitpid(pid, &ending.status, WNOHANG);
    if (done == pid || (done < 0 && errno != EINTR)) break;
    const bool interrupt = signals.takeInterrupt();
    if ((interrupt || signals.endSignal() != 0) && killAt == killAt.max()) {
      ending.interrupted = interrupt;
      ::kill(-pid, SIGTERM);
      killAt = std::chrono::steady_clock::now() + kGrace;
    }
    if (std::chrono::steady_clock::now() >= killAt) ::kill(-pid, SIGKILL);
    timespec pause{0, std::chrono::nanoseconds(kPoll).count()};
    ::sigtimedwait(&childEnd, nullptr, &pause);
  }
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
  signals.forget(-pid);
  signals.EndIfSignalled();
  return ending;
}

class Reporter {
 public:
  Reporter(const std::string& program, const DosRunOptions& options)
      : program_(program), options_(options) {}
  int refuse(const std::string& problem) const {
    WriteAll(options_.output, "Cannot run " + program_ + ": " + problem + "\n");
    return -1;
  }
  void show(std::string_view dosOutput) const {
    WriteAll(options_.output, HostText(dosOutput, options_.utf8));
  }

 private:
  const std::string& program_;
  const DosRunOptions& options_;
};

// The statuses of a native child, from how DOSBox ended.
int SignalStatus(int status) {
  int sig = WTERMSIG(status);
  return sig == SIGINT || sig == SIGQUIT ? child_status::kInterrupted : child_status::kKilled;
}

int RunPlan(const DosRunPlan& plan, const std::string& dosbox, const WorkDirectory& work,
            const Reporter& report) {
  if (!WriteFile(work.path() / kConfigFile, DosboxConfiguration(plan)) ||
      !WriteFile(work.path() / kBatchFile, DosBatchFile(plan)))
    return report.refuse("the files of the run cannot be written in " + work.path().string());
  Ending ending = RunDosbox(dosbox, work);
  if (!ending.started) return report.refuse("DOSBox (" + dosbox + ") could not be started");
  std::string output = ReadFile(work.path() / kOutputFile);
  report.show(output);
  if (ending.interrupted) return child_status::kInterrupted;
  if (WIFSIGNALED(ending.status)) return SignalStatus(ending.status);
  if (ShellRefused(output, plan)) return -1;
  int code = ReadExitCode(ReadFile(work.path() / kCodeFile));
  if (code < 0) return report.refuse("DOSBox (" + dosbox + ") ended without its exit code");
  return code;
}

}  // namespace

std::string FindDosbox(std::string_view searchPath) {
  size_t start = 0;
  while (start <= searchPath.size()) {
    size_t end = searchPath.find(':', start);
    if (end == std::string_view::npos) end = searchPath.size();
    std::string dir(searchPath.substr(start, end - start));
    std::string candidate = (dir.empty() ? std::string(".") : dir) + "/dosbox";
    if (IsExecutableFile(candidate)) return Absolute(candidate);
    start = end + 1;
  }
  return "";
}

DosRunOptions DefaultDosRunOptions() {
  DosRunOptions options;
  locale_t here = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (here != static_cast<locale_t>(0)) {
    options.utf8 = std::strcmp(::nl_langinfo_l(CODESET, here), "UTF-8") == 0;
    ::freelocale(here);
  } else {
    options.utf8 = false;
  }
  return options;
}

int RunDosProgram(const std::string& program, std::string_view arguments,
                  const DosRunOptions& options) {
  Reporter report(program, options);
  std::string dosbox = options.dosbox;
  if (dosbox.empty()) {
    const char* path = ::getenv("PATH");
    dosbox = FindDosbox(path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin");
  }
  if (dosbox.empty())
    return report.refuse(
        "DOS programs run through DOSBox, which is not installed; "
        "install it with  apt-get install dosbox");

  DosRunPlan plan;
  DosName name = DosNameOf(Absolute(program));
  if (!name.ok()) return report.refuse(name.problem);
  if (!name.name.ends_with(".COM") && !name.name.ends_with(".EXE"))
    return report.refuse("DOSBox starts DOS programs only under names ending in .COM or .EXE");
  plan.program = name.name;

  std::string here = CurrentDirectory();
  DosName dir = DosNameOf(here);
  if (!dir.ok())
    return report.refuse("the current directory cannot be named in DOS: " + dir.problem);
  if (dir.name.size() > kDosDirectoryMax)
    return report.refuse("the current directory " + dir.name + " is longer than the " +
                         std::to_string(kDosDirectoryMax) + " characters DOS leaves for it");
  plan.directory = dir.name;

  std::string problem = ArgumentProblem(arguments, here);
  if (!problem.empty()) return report.refuse(problem);
  plan.arguments = std::string(arguments);

  std::string root = TempRoot(options);
  WorkDirectory work(root);
  if (!work.ok())
    return report.refuse("no private directory that DOS can name could be made in " + root);
  plan.work = work.dos();
  return RunPlan(plan, dosbox, work, report);
}

}  // namespace kaven::host
