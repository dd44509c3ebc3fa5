// Files kaven makes for a moment (a data file's replacement, linktemp) do
// not outlive kaven when a signal ends it while they exist.
#include "host/files/temporary_files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>

#include "host/files/posix_file_system.h"
#include "host/terminal/terminal.h"
#include "support/temp_dir.h"

namespace kaven::host {
namespace {

namespace fs = std::filesystem;
using test::Listing;

// Runs part in a child process with kaven's terminal handlers in force and
// ends it with sig: the signal it died of.
int EndedWith(int sig, const std::function<void(PosixFileSystem&)>& part) {
  const pid_t pid = fork();
  if (pid == 0) {
    Terminal terminal;
    PosixFileSystem files;
    part(files);
    raise(sig);
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFSIGNALED(status) ? WTERMSIG(status) : -1;
}

TEST(TemporaryFiles, ASignalDuringASaveOrALinkLeavesOnlyWhatWasThereAndCommitted) {
  for (const int sig : {SIGTERM, SIGHUP, SIGUSR1, SIGPIPE}) {
    test::TempDir dir;
    dir.write("OLD.LNK", "old");
    const std::string at = dir.dos();
    const int ended = EndedWith(sig, [&](PosixFileSystem& files) {
      int h = -1, lock = -1;
      std::uint32_t done = 0;
      if (!files.createReplacement(at + "DONE.LNK", h).ok()) _exit(3);
      if (!files.write(h, "done", 4, done).ok()) _exit(7);
      if (!files.commitReplacement(h).ok()) _exit(4);
      if (!files.createReplacement(at + "OLD.LNK", h).ok()) _exit(5);
      if (!files.write(h, "half", 4, done).ok()) _exit(8);
      if (!files.createLocked(at + "linktemp", h, lock).ok()) _exit(6);
    });
    EXPECT_EQ(ended, sig);
    EXPECT_EQ(Listing(dir.path()), (std::set<std::string>{"DONE.LNK", "OLD.LNK"})) << sig;
    EXPECT_EQ(dir.read("OLD.LNK"), "old");
    EXPECT_EQ(dir.read("DONE.LNK"), "done");
  }
}

TEST(TemporaryFiles, AFileForgottenIsNotRemoved) {
  test::TempDir dir;
  dir.write("kept", "x");
  const std::string path = (dir.path() / "kept").string();
  ASSERT_TRUE(NoteTemporaryFile(path));
  ForgetTemporaryFile(path);
  RemoveTemporaryFiles();
  EXPECT_TRUE(dir.exists("kept"));
  ASSERT_TRUE(NoteTemporaryFile(path));
  RemoveTemporaryFiles();
  EXPECT_FALSE(dir.exists("kept"));
}

}  // namespace
}  // namespace kaven::host
