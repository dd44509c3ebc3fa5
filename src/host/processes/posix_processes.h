// Child processes on Linux: started directly, without a shell, watched
// through a pipe for their output and a process descriptor for their end.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/processes.h"
#include "host/processes/child_signals.h"
#include "host/processes/child_start.h"

namespace kaven::host {

class PosixProcesses : public Processes {
 public:
  PosixProcesses() = default;
  ~PosixProcesses() override;
  PosixProcesses(const PosixProcesses&) = delete;
  PosixProcesses& operator=(const PosixProcesses&) = delete;

  void beginChildren() override;
  void endChildren() override;
  int start(const ChildStart& child) override;
  ChildEvents wait(std::chrono::milliseconds limit) override;
  void signal(int child, ChildSignal signal) override;
  bool running(int child) override;
  bool watchDirectory(const std::string& path) override;
  void passInterrupt(int child) override;
  std::chrono::steady_clock::time_point now() override;
  std::optional<std::string> environmentValue(std::string_view name) override;
  bool localeIsUtf8() override;
  void writeStandardOutput(std::string_view bytes) override;

 private:
  struct Child {
    int id = 0;
    pid_t pid = -1;
    bool ownGroup = false;
    int output = -1;    // the read end of its pipe; -1 once closed or when there is none
    int pidFd = -1;     // readable once the child has ended; -1 where there is none
    int endTarget = 0;  // what the signals that end kaven are passed on to
    bool kept = false;  // outlives the scope
  };

  Child* find(int id);
  void watch(const Child& child);
  // The child is waited for: no longer watched, its descriptors closed.
  void release(Child& child);
  void takeOutput(Child& child, ChildEvents& events);
  void stopWatchingFiles();

  std::vector<Child> children_;
  std::optional<ChildSignals> signals_;
  std::optional<GroupRule> rule_;  // where children go, looked up once a scope
  int filesFd_ = -1;               // the inotify descriptor of watchDirectory
  int depth_ = 0;
  int next_ = 0;
  // The last interrupt came from a process, not the terminal: it reached
  // no child.
  bool interruptFromProcess_ = false;
};

}  // namespace kaven::host
