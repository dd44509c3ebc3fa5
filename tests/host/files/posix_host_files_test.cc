// Files by host path: a DOS run's private directory, named for the process
// that made it, goes with that process, whatever ended it; a pipe kaven
// made waits for its reader.
#include "host/files/posix_host_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "host/terminal/terminal.h"
#include "support/temp_dir.h"

namespace kaven::host {
namespace {

namespace fs = std::filesystem;
using test::Listing;

// The id of a process that has ended and been waited for.
pid_t GoneProcess() {
  const pid_t pid = fork();
  if (pid == 0) _exit(0);
  int status = 0;
  waitpid(pid, &status, 0);
  return pid;
}

// A private directory is named for its maker; the one a signal finds is
// removed with all it holds (files, links, a pipe), while the signal still
// ends the process.
TEST(PosixHostFiles, APrivateDirectoryGoesWithASignalThatEndsKaven) {
  test::TempDir dir;
  const std::string root = dir.path().string();
  for (const int sig : {SIGTERM, SIGHUP}) {
    const pid_t pid = fork();
    if (pid == 0) {
      Terminal terminal;  // kaven's handlers of the signals that end it
      PosixHostFiles files;
      const std::string made = files.makePrivateDirectory(root, "kaven-dos-");
      if (made.rfind(root + "/kaven-dos-" + std::to_string(getpid()) + "-", 0) != 0) _exit(3);
      files.writeFile(made + "/RUN0.BAT", "@ECHO OFF\r\n");
      files.makePipe(made + "/GATE0");
      files.makeDirectoryLink(root, made + "/D1");
      raise(sig);
      _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << sig << " " << status;
    EXPECT_EQ(WTERMSIG(status), sig);
    EXPECT_TRUE(Listing(dir.path()).empty()) << sig;
  }
}

// A DOS run removes the private directories of kavens that are gone, and
// leaves those of kavens that run (its own too) and everything else.
TEST(PosixHostFiles, PrivateDirectoriesOfProcessesThatAreGoneAreRemoved) {
  test::TempDir dir;
  const std::string gone = "kaven-dos-" + std::to_string(GoneProcess()) + "-AbC123";
  const std::string running = "kaven-dos-" + std::to_string(getppid()) + "-AbC123";
  PosixHostFiles files;
  const std::string mine = files.makePrivateDirectory(dir.path().string(), "kaven-dos-");
  for (const std::string& name : {gone, running, std::string("kaven-dos-x-AbC123"),
                                  std::string("kaven-dos-1-tooshort"), std::string("other")})
    fs::create_directory(dir.path() / name);
  dir.write(gone + "/O0.TXT", "left over");
  dir.write("kaven-dos-" + std::to_string(GoneProcess()) + "-file00", "a file, not a directory");
  files.removeAbandonedDirectories(dir.path().string(), "kaven-dos-");
  std::set<std::string> left = Listing(dir.path());
  EXPECT_FALSE(left.count(gone));
  EXPECT_EQ(left.size(), 6u);
  EXPECT_TRUE(left.count(running) && left.count(fs::path(mine).filename()));
  files.removeTree(mine);
}

// What kaven writes into its pipe waits there until the reader comes, and
// a reader that comes first waits for it without finding the pipe closed.
TEST(PosixHostFiles, APipeKeepsWhatKavenWritesForItsReader) {
  test::TempDir dir;
  PosixHostFiles files;
  const std::string pipe = (dir.path() / "GATE0").string();
  ASSERT_TRUE(files.makePipe(pipe));
  EXPECT_FALSE(files.makePipe(pipe)) << "one there already";
  ASSERT_TRUE(files.writeFile(pipe, "\x1A"));
  const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  char bytes[4] = {};
  EXPECT_EQ(read(reader, bytes, sizeof bytes), 1);
  EXPECT_EQ(bytes[0], '\x1A');
  EXPECT_EQ(read(reader, bytes, sizeof bytes), -1) << "empty, but still open for writing";
  close(reader);
  files.removeTree(dir.path().string());
  EXPECT_FALSE(files.writeFile(pipe, "\x1A")) << "gone with its directory";
}

}  // namespace
}  // namespace kaven::host
