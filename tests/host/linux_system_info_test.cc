// Where an installed kaven keeps its files, and where any other keeps them.
#include "host/linux_system_info.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "support/table.h"
#include "support/temp_dir.h"

namespace kaven::host {
namespace {

namespace fs = std::filesystem;

// Checks where a kaven program's own files and its help are looked for, first through FindOwnFiles
// and OwnFilesRefusal with hand-made facts, then by running the real binary. Both tests build an
// InstallTree, a temporary directory holding one installed layout and two that must not count as
// installed. The table test only compares strings, while the program test copies the binary over
// the empty installed placeholder and starts it through RunAs, which captures its output and exit
// status.
struct InstallTree {
  test::TempDir dir;
  // Members are initialised in the order declared, so dir has to stay first: root, installed and
  // help are all built from its path.
  std::string root = dir.path().string();
  std::string installed = root + "/usr/bin/kaven";
  std::string help = "C:" + root + "/usr/share/kaven/";
  InstallTree() {
    dir.write("usr/bin/kaven", "");
    dir.write("usr/share/kaven/kaven.hlp", "");
    dir.write("opt/bin/kaven", "");                // no help file beside it
    dir.write("build/kaven", "");                  // a build tree
    dir.write("build/share/kaven/kaven.hlp", "");  // ... even with a share/ of its own
  }
};

TEST(FindOwnFiles, AnInstalledKavenUsesTheUsersDataDirectory) {
  const InstallTree t;
  const std::string& installed = t.installed;
  const std::string& help = t.help;
  struct Case {
    InstallFacts facts;
    OwnFiles want;
    // A refused row and a not-installed row both want empty directories; this flag is what tells
    // them apart.
    bool refused = false;
  };
  // The second fact, a data directory, counts only when it is absolute: null, empty and relative
  // values all fall through to the home directory. A closing slash on it must not be doubled in
  // the result.
  test::ForEachRow<Case>(
      {
          {{installed, nullptr, "/home/ann", ""}, {"C:/home/ann/.local/share/kaven/", help}},
          {{installed, "/data/ann", "/home/ann", ""}, {"C:/data/ann/kaven/", help}},
          {{installed, "/data/ann/", "/home/ann", ""}, {"C:/data/ann/kaven/", help}},
          {{installed, "", "/home/ann", ""}, {"C:/home/ann/.local/share/kaven/", help}},
          {{installed, "relative/x", "/home/ann", ""}, {"C:/home/ann/.local/share/kaven/", help}},
          // Without HOME, the home of the password database.
          {{installed, nullptr, nullptr, "/home/bob"}, {"C:/home/bob/.local/share/kaven/", help}},
          {{installed, nullptr, "not/absolute", "/home/bob"},
           {"C:/home/bob/.local/share/kaven/", help}},
          {{installed, nullptr, "/home/ann", "/home/bob"},
           {"C:/home/ann/.local/share/kaven/", help}},
          {{installed, "/data/ann", nullptr, ""}, {"C:/data/ann/kaven/", help}},
          // No directory to name: refused, never beside the program.
          {{installed, nullptr, nullptr, ""}, {}, true},
          {{installed, nullptr, "not/absolute", "relative"}, {}, true},
          {{installed, "", "", ""}, {}, true},
          // Not installed: beside the program.
          {{t.root + "/opt/bin/kaven", nullptr, "/home/ann", ""}, {}},
          {{t.root + "/build/kaven", nullptr, "/home/ann", ""}, {}},
          {{t.root + "/build/kaven", nullptr, nullptr, ""}, {}},
          {{"", nullptr, "/home/ann", ""}, {}},
      },
      [](const Case& c) {
        const OwnFiles got = FindOwnFiles(c.facts);
        EXPECT_EQ(got.directory, c.want.directory);
        EXPECT_EQ(got.helpDirectory, c.want.helpDirectory);
        // The refusal text is empty exactly when the row is not refused, and its prefix is checked
        // only for refused rows.
        const std::string refusal = OwnFilesRefusal(c.facts);
        EXPECT_EQ(!refusal.empty(), c.refused) << refusal;
        EXPECT_TRUE(!c.refused || refusal.starts_with("kaven: ")) << refusal;
      });
}

// The program itself, installed, run by a user HOME does not name: with the
// home of the password database, or with none, refused on standard error
// before anything is read or made.
struct ProgramRun {
  // The raw value from waitpid, to be decoded with WIFEXITED and WEXITSTATUS; it stays -1 if the
  // pipes could not be made.
  int status = -1;
  std::string out, err;
};

ProgramRun RunAs(uid_t uid, const std::string& program, const std::vector<std::string>& arguments,
                 const std::string& directory) {
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    dup2(out[1], 1);
    dup2(err[1], 2);
    // Input from /dev/null ends at once, so the program cannot wait on the test's own input.
    const int none = open("/dev/null", O_RDONLY);
    dup2(none, 0);
    // The directory is entered before the user changes, while the test's own rights still apply. A
    // failed setup exits with 127, as a failed execve does.
    if (chdir(directory.c_str()) != 0 || (uid != getuid() && setuid(uid) != 0)) _exit(127);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The environment holds PATH alone, so neither HOME nor a data directory reaches the program.
    char* env[] = {const_cast<char*>("PATH=/usr/bin:/bin"), nullptr};
    execve(program.c_str(), argv.data(), env);
    _exit(127);
  }
  // The parent must drop its write ends, or the reads below would never see end of file.
  close(out[1]);
  close(err[1]);
  ProgramRun run;
  for (const auto& [fd, text] : {std::pair{out[0], &run.out}, {err[0], &run.err}}) {
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) text->append(buffer, static_cast<size_t>(n));
    close(fd);
  }
  // Waiting comes after reading, since a child blocked on a full pipe would never exit.
  waitpid(child, &run.status, 0);
  return run;
}

TEST(FindOwnFiles, AnInstalledKavenWithoutHomeAsksThePasswordDatabaseOrRefuses) {
  const InstallTree t;
  fs::copy_file(KAVEN_BINARY, t.installed, fs::copy_options::overwrite_existing);
  fs::permissions(t.root, fs::perms::all, fs::perm_options::add);  // for another user too
  const std::string work = t.root + "/work";
  fs::create_directories(work);
  // Open to everyone, so that finding it empty at the end shows the program chose not to write
  // there.
  fs::permissions(work, fs::perms::all, fs::perm_options::add);

  // getpwuid may reuse its result's storage, so me is used only before the next lookup below.
  const struct passwd* me = getpwuid(getuid());
  if (me != nullptr && me->pw_dir != nullptr && me->pw_dir[0] == '/') {
    const ProgramRun help = RunAs(getuid(), t.installed, {"--help"}, work);
    EXPECT_EQ(help.status, 0) << help.err;
    EXPECT_TRUE(help.out.find(std::string(me->pw_dir) + "/.local/share/kaven/") !=
                std::string::npos)
        << help.out;
  }

  // Counts up from 54321 to the first id without a password entry, which leaves the program no
  // home from any source.
  uid_t stranger = 54321;
  while (getpwuid(stranger) != nullptr) ++stranger;
  // Skipping leaves the test here, so the checks above run for every user and those below only for
  // root, who may change to another id.
  if (getuid() != 0) GTEST_SKIP() << "only root runs kaven as a user the database does not know";
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{}, {"/C", "PROJ"}, {"linker.lnk"}}) {
    const ProgramRun run = RunAs(stranger, t.installed, arguments, work);
    ASSERT_TRUE(WIFEXITED(run.status)) << run.status;
    EXPECT_EQ(WEXITSTATUS(run.status), 50);
    EXPECT_TRUE(run.err.starts_with("kaven: no home directory")) << run.err;
    // The first newline must also be the last character.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
    EXPECT_EQ(run.out, "");
  }
  // Nothing written beside the program, nor in the current directory.
  EXPECT_EQ(std::distance(fs::directory_iterator(t.root + "/usr/bin"), {}), 1);
  EXPECT_TRUE(fs::is_empty(work));
  // Asking for help still succeeds without a home; the directory is merely reported as unknown.
  const ProgramRun help = RunAs(stranger, t.installed, {"--help"}, work);
  EXPECT_EQ(WEXITSTATUS(help.status), 0);
  EXPECT_TRUE(help.out.ends_with("(not known)\n")) << help.out;
}

}  // namespace
}  // namespace kaven::host
