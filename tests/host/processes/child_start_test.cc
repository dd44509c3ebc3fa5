// A child as it starts: where its group is, what it inherits of kaven's
// environment, signals and input.
#include "host/processes/child_start.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host/processes/posix_processes.h"
#include "host/write_all.h"
#include "support/forked.h"
#include "support/table.h"
#include "support/temp_dir.h"

namespace kaven::host {
namespace {

using std::chrono::milliseconds;

// The script's standard output and error into the file out of the
// directory; KAVEN_PROBE set for it.
ChildStart Script(const test::TempDir& dir, const std::string& script) {
  ChildStart child{"/bin/sh", {"-c", script}};
  child.directory = dir.path().string();
  child.output = ChildOutput::File;
  child.outputFile = (dir.path() / "out").string();
  child.environment = {{"KAVEN_PROBE", "set"}};
  return child;
}

// Runs the child to its end; its exit code.
int RunToEnd(const ChildStart& child) {
  PosixProcesses processes;
  ChildScope scope(processes);
  if (processes.start(child) < 0) return -1;
  for (;;) {
    for (const auto& ended : processes.wait(milliseconds(1000)).ended) return ended.end.code;
  }
}

// Where children go follows the terminal: kaven leading its group keeps them
// in it; kaven in a terminal's foreground without leading its group keeps
// them too; kaven out of every terminal's foreground gives each a group.
TEST(RuleForChildren, FollowsTheTerminal) {
  const auto rule = [] { return static_cast<int>(RuleForChildren()); };
  // A process that does not lead its group, its standard streams from the
  // first one named on its terminal (none: on /dev/null).
  const auto notLeading = [&rule](int fromStream) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      const int none = ::open("/dev/null", O_RDWR);
      const int terminal = fromStream > 2 ? none : ::open("/dev/tty", O_RDWR);
      for (int stream = 0; stream <= 2; ++stream)
        ::dup2(stream < fromStream ? none : terminal, stream);
      ::_exit(rule());
    }
    return test::EndOfProcess(pid);
  };
  const auto onTerminal = [&notLeading](int fromStream) {
    return test::OnATerminalOfItsOwn([&](int) { return notLeading(fromStream); });
  };
  struct Case {
    const char* name;
    std::function<int()> run;
    GroupRule expected;
  };
  test::ForEachRow<Case>(
      {
          {"leading its group", [&] { return test::InOwnProcessGroup(rule); },
           GroupRule::KavensOwnGroup},
          {"no terminal", [&] { return notLeading(3); }, GroupRule::GroupOfItsOwn},
          {"in a terminal's foreground", [&] { return onTerminal(0); }, GroupRule::SharedGroup},
          {"the terminal on standard error alone", [&] { return onTerminal(2); },
           GroupRule::SharedGroup},
          {"a terminal, its streams elsewhere", [&] { return onTerminal(3); },
           GroupRule::GroupOfItsOwn},
      },
      [](const Case& c) { EXPECT_EQ(c.run(), static_cast<int>(c.expected)); });
}

// The variables set for a child replace kaven's of that name, once (a
// program looks up the first of a name); the rest of kaven's environment
// comes with them, and the arguments stay as given.
TEST(ChildStart, TheVariablesSetGoOverKavensEnvironment) {
  test::TempDir dir;
  ::setenv("KAVEN_PROBE", "kaven's", 1);
  ::setenv("KAVEN_PROBE_TOO", "kept", 1);
  ChildStart env = Script(dir, "");
  env.path = "/usr/bin/env";
  env.arguments = {};
  const int rawCode = RunToEnd(env);
  std::vector<std::string> probes;
  std::istringstream lines(dir.read("out"));
  for (std::string line; std::getline(lines, line);)
    if (line.starts_with("KAVEN_PROBE")) probes.push_back(line);
  std::sort(probes.begin(), probes.end());
  const int shellCode =
      RunToEnd(Script(dir, "printf '%s|%s|%s' \"$0\" \"$KAVEN_PROBE\" \"$KAVEN_PROBE_TOO\""));
  ::unsetenv("KAVEN_PROBE");
  ::unsetenv("KAVEN_PROBE_TOO");
  EXPECT_EQ(rawCode, 0);
  EXPECT_EQ(shellCode, 0);
  EXPECT_EQ(probes, (std::vector<std::string>{"KAVEN_PROBE=set", "KAVEN_PROBE_TOO=kept"}));
  EXPECT_EQ(dir.read("out"), "/bin/sh|set|kept");
}

// Whatever kaven ignores, catches or blocks meanwhile, a child starts with
// every signal at its default and none blocked: a program run under nohup
// can be ended by SIGHUP.
TEST(ChildStart, AChildStartsWithEverySignalAtItsDefault) {
  test::TempDir dir;
  const int result = test::InOwnProcessGroup([&dir] {
    ::signal(SIGHUP, SIG_IGN);
    ::signal(SIGUSR2, SIG_IGN);
    sigset_t term;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    ::sigprocmask(SIG_BLOCK, &term, nullptr);
    return RunToEnd(Script(dir, "exec grep -E '^Sig(Blk|Ign)' /proc/self/status"));
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(dir.read("out"), "SigBlk:\t0000000000000000\nSigIgn:\t0000000000000000\n");
}

// Starting a child leaves kaven's own signal mask as it was: what it had
// blocked stays blocked, and nothing else is.
TEST(ChildStart, KavensSignalMaskIsItsOwnAfterAStart) {
  test::TempDir dir;
  const int result = test::InOwnProcessGroup([&dir] {
    sigset_t held;
    sigemptyset(&held);
    sigaddset(&held, SIGUSR2);
    ::sigprocmask(SIG_BLOCK, &held, nullptr);
    if (RunToEnd(Script(dir, "exit 0")) != 0) return 10;
    sigset_t now;
    ::sigprocmask(SIG_BLOCK, nullptr, &now);
    if (!sigismember(&now, SIGUSR2)) return 11;
    for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGCHLD, SIGUSR1})
      if (sigismember(&now, sig)) return 12;
    return 0;
  });
  EXPECT_EQ(result, 0);
}

// A child given no input reads nothing of what reaches kaven's; another
// reads it, as kaven would.  Nothing stays open.
TEST(ChildStart, AChildGivenNoInputReadsNothingOfKavens) {
  struct Case {
    ChildInput input;
    const char* read;
  };
  test::ForEachRow<Case>({{ChildInput::Null, ""}, {ChildInput::Inherit, "typed\n"}},
                         [](const Case& c) {
                           test::TempDir dir;
                           const int result = test::InOwnProcessGroup([&] {
                             int typed[2];
                             if (::pipe(typed) != 0 || ::write(typed[1], "typed\n", 6) != 6)
                               return 10;
                             ::close(typed[1]);
                             ::dup2(typed[0], 0);
                             ::close(typed[0]);
                             const int before = test::OpenDescriptors();
                             ChildStart cat = Script(dir, "cat");
                             cat.input = c.input;
                             if (RunToEnd(cat) != 0) return 11;
                             return test::OpenDescriptors() == before ? 0 : 12;
                           });
                           EXPECT_EQ(result, 0);
                           EXPECT_EQ(dir.read("out"), c.read);
                         });
}

// A program that cannot be started is told as such, and leaves no child
// behind, not even one waiting to be waited for, and no pipe open; nor does
// one whose output file cannot be made, or whose name holds a NUL (which
// would end the name early).
TEST(ChildStart, AProgramThatCannotStartLeavesNoChild) {
  test::TempDir dir;
  dir.write("text", "no program\n");
  struct Case {
    const char* name;
    std::string path, directory, outputFile;
  };
  const std::string missing = (dir.path() / "missing").string();
  test::ForEachRow<Case>(
      {
          {"no such program", missing, "", ""},
          {"a file that is no program", (dir.path() / "text").string(), "", ""},
          {"no such directory", "/bin/sh", missing, ""},
          {"no program named", "", "", ""},
          {"a NUL in its name", std::string("/bin/sh\0", 8) + missing, "", ""},
          {"an output file that cannot be made", "/bin/sh", "", missing + "/out"},
      },
      [](const Case& c) {
        const int result = test::InOwnProcessGroup([&] {
          PosixProcesses processes;
          ChildScope scope(processes);
          const int before = test::OpenDescriptors();
          ChildStart child{c.path, {"-c", "exit 0"}};
          child.directory = c.directory;
          child.output = c.outputFile.empty() ? ChildOutput::Pipe : ChildOutput::File;
          child.outputFile = c.outputFile;
          if (processes.start(child) != -1) return 10;
          int status = 0;
          if (::waitpid(-1, &status, WNOHANG) >= 0 || errno != ECHILD) return 11;
          return test::OpenDescriptors() == before ? 0 : 12;
        });
        EXPECT_EQ(result, 0);
      });
}

// kaven started without a standard descriptor (`kaven <&-`, a daemon's
// job) opens its next one in that place: a child given no input still reads
// an empty one, and writes where it is told, whatever took that place; none
// of it stays open there in kaven afterwards.
TEST(ChildStart, AChildOfKavenWithoutAStandardDescriptorReadsAndWritesAsTold) {
  struct Case {
    const char* name;
    int missing;  // the descriptor kaven starts without
    ChildOutput output;
    const char* written;  // the file the child's output reaches
  };
  test::ForEachRow<Case>(
      {
          {"no input, its output file there", 0, ChildOutput::File, "out"},
          {"no input, its pipe's end there", 0, ChildOutput::Pipe, "seen"},
          {"no input, its empty input there", 0, ChildOutput::Inherit, "seen"},
          {"no output, its output file there", 1, ChildOutput::File, "out"},
          {"no error output, its output file there", 2, ChildOutput::File, "out"},
      },
      [](const Case& c) {
        test::TempDir dir;
        const int result = test::InOwnProcessGroup([&] {
          const int seen = ::open((dir.path() / "seen").c_str(), O_WRONLY | O_CREAT, 0600);
          if (seen < 0 || ::dup2(seen, 1) < 0 || ::dup2(seen, 2) < 0) return 10;
          ::close(seen);
          ::close(c.missing);
          ChildStart cat = Script(dir, "cat && echo read && echo error >&2");
          cat.input = ChildInput::Null;
          cat.output = c.output;
          PosixProcesses processes;  // no scope: nothing of its own in that place
          if (processes.start(cat) < 0) return 11;
          for (int code = -1;;) {
            const ChildEvents events = processes.wait(milliseconds(1000));
            for (const auto& piece : events.output) WriteAll(1, piece.bytes);
            for (const auto& ended : events.ended) code = ended.end.code;
            if (code >= 0) return ::fcntl(c.missing, F_GETFD) < 0 ? code : 12;
          }
        });
        EXPECT_EQ(result, 0);
        EXPECT_EQ(dir.read(c.written), "read\nerror\n");
      });
}

}  // namespace
}  // namespace kaven::host
