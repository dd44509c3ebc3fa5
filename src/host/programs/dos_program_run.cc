// The emulator on the host: its private directory, its start in a process
// group of its own, where it is found, and one DOS program run alone.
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
#include "host/programs/dos_batch.h"
#include "host/programs/dos_emulator.h"
#include "host/write_all.h"

extern char** environ;

namespace kaven::host {
namespace {

bool IsExecutableFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// Copies kaven's environment without the three entries set below: execve passes duplicates on as
// they are, and the program might then find the old value first.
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

// The pointers lead into texts, which must outlive them and stay unchanged; the null at the end is
// where execve stops.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> p;
  for (std::string& t : texts) p.push_back(t.data());
  p.push_back(nullptr);
  return p;
}

// In the child: its own process group, so that the terminal's interrupt
// keys reach kaven only; gone when kaven is; default signal actions; no
// input; DOSBox's own chatter to the log.
[[noreturn]] void ExecDosbox(pid_t parent, int logFd, char** argv, char** envp) {
  ::setpgid(0, 0);
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  // A parent that ended before prctl took effect sends no death signal; the changed parent id
  // shows that case.
  if (::getppid() != parent) ::_exit(127);
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE, SIGCHLD, SIGTSTP, SIGTTIN, SIGTTOU})
    ::sigaction(sig, &plain, nullptr);
  // A signal mask survives both fork and execve, so signals blocked in kaven would stay blocked in
  // DOSBox.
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

// Writes a lone program's output where its options say, and keeps its
// status.
class LoneRun : public BatchObserver {
 public:
  LoneRun(const DosRunOptions& options) : options_(options) {}
  void starting(std::size_t) override {}
  void output(std::size_t, std::string_view text) override {
    WriteAll(options_.output, HostText(text, options_.utf8));
  }
  bool ended(std::size_t, int status) override {
    status_ = status;
    return true;
  }
  int status() const { return status_; }

 private:
  const DosRunOptions& options_;
  // Keeps this value when ended is not called, so a run without a reported end counts as not
  // started.
  int status_ = child_status::kNotStarted;
};

}  // namespace

// mkdtemp fills in the six X's, so "/tmp" gives /tmp/KV plus six characters: eight in the name, as
// many as a DOS base name holds. A directory whose name DosNameOf refuses is removed and another
// tried, up to eight times. When mkdtemp fails or the tries run out, the path stays empty, which
// callers must expect.
WorkDirectory::WorkDirectory(const std::string& root) {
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

// The path is empty when no directory was kept; the error_code form keeps a failed removal from
// throwing out of the destructor.
WorkDirectory::~WorkDirectory() {
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

std::string TempRoot(const DosRunOptions& options) {
  if (!options.tempRoot.empty()) return options.tempRoot;
  const char* tmp = ::getenv("TMPDIR");
  if (tmp != nullptr && *tmp == '/' && DosNameOf(tmp).ok()) return tmp;
  return "/tmp";
}

// config and log are names inside work, and the configuration must be written before the call. The
// result is -1 when the log cannot be opened or fork fails; a failed execve shows only later, as
// exit status 127.
pid_t StartDosbox(const std::string& dosbox, const WorkDirectory& work, std::string_view config,
                  std::string_view log) {
  const std::string logPath = (work.path() / log).string();
  int logFd = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (logFd < 0) return -1;
  std::vector<std::string> args = {dosbox, "-conf", (work.path() / config).string()};
  // Built before fork: if kaven has other threads, the child may not allocate memory between fork
  // and execve.
  std::vector<std::string> env = DosboxEnvironment(work);
  std::vector<char*> argv = Pointers(args), envp = Pointers(env);
  pid_t parent = ::getpid();
  pid_t pid = ::fork();
  if (pid == 0) ExecDosbox(parent, logFd, argv.data(), envp.data());
  ::close(logFd);
  // Parent and child both set the group, so it exists before the pid is returned, whichever runs
  // first.
  if (pid > 0) ::setpgid(pid, pid);
  return pid;
}

// A file that cannot be opened gives "", just as an empty one does.
std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteWholeFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

// An empty entry means the current directory: "/a::/b" tries /a/dosbox, ./dosbox and /b/dosbox in
// that order. The loop still runs with start equal to the size, so an empty search path, or the
// empty entry after a final colon, is tried too.
std::string FindDosbox(std::string_view searchPath) {
  size_t start = 0;
  while (start <= searchPath.size()) {
    size_t end = searchPath.find(':', start);
    if (end == std::string_view::npos) end = searchPath.size();
    std::string dir(searchPath.substr(start, end - start));
    std::string candidate = (dir.empty() ? std::string(".") : dir) + "/dosbox";
    if (IsExecutableFile(candidate)) return AbsolutePath(candidate);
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

std::string DosboxFor(const DosRunOptions& options) {
  if (!options.dosbox.empty()) return options.dosbox;
  // An unset PATH gets the fixed list, while an empty one searches the current directory only.
  const char* path = ::getenv("PATH");
  return FindDosbox(path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin");
}

int RunDosProgram(const std::string& program, std::string_view arguments,
                  const DosRunOptions& options) {
  const Command command{program, std::string(arguments)};
  LoneRun lone(options);
  RunDosBatch(std::span<const Command>(&command, 1), BatchOptions{}, lone, options);
  return lone.status();
}

}  // namespace kaven::host
