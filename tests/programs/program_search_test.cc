// Finding a program as a shell finds it: a name on the search path, a path
// from the current directory.
#include "programs/program_search.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "host/files/posix_host_files.h"
#include "support/short_dir.h"
#include "support/table.h"
#include "support/temp_dir.h"

namespace kaven::programs {
namespace {

// An ed stands in four places: bin/, here/ and here/sub/ hold one that can run, plain/ one that
// cannot. The rows differ only in the search path and the name asked for, and an empty result
// means that nothing was found to run.
TEST(ProgramSearch, AsAShellFindsAProgram) {
  test::ShortDir dir;
  host::PosixHostFiles files;
  // These three get their execute bits here and plain/ed gets none, so the first row proves that a
  // search goes past a file that exists but cannot run.
  for (const char* name : {"bin/ed", "here/ed", "here/sub/ed"})
    ::chmod(dir.write(name, "#!/bin/sh\n").c_str(), 0755);
  dir.write("plain/ed", "not executable");
  // The empty entry, the entry "sub" and the program "sub/ed" are all resolved against this
  // directory.
  test::ChangeDir here(dir.path() / "here");
  struct Case {
    const char* name;
    std::optional<std::string> searchPath;
    std::string program;
    std::string found;
  };
  test::ForEachRow<Case>(
      {
          {"the first that can run", dir / "plain" + ":" + dir / "bin", "ed", dir / "bin/ed"},
          {"an empty entry is here", dir / "plain" + "::" + dir / "bin", "ed", dir / "here/ed"},
          {"a relative entry", "sub", "ed", dir / "here/sub/ed"},
          {"not on the path", dir / "bin", "vi", ""},
          {"no name", "", "", ""},
          {"a path from here", dir / "bin", "sub/ed", dir / "here/sub/ed"},
          {"a path is not searched", dir / "bin", "./vi", ""},
          {"an absolute path", "", dir / "bin/ed", dir / "bin/ed"},
          {"a path that cannot run", "", dir / "plain/ed", ""},
      },
      [&](const Case& c) { EXPECT_EQ(FindProgram(files, c.searchPath, c.program), c.found); });
}

}  // namespace
}  // namespace kaven::programs
