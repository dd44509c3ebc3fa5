// The command tail, any bytes, in a program directory of data files and a
// current directory holding a compiler, a linker and the sources they name.
// The programs are never started: the runner only notes them.  Whatever the
// tail says, the run goes on to the main screen or ends with exit code 0 or
// 50; the settings come from one of the program directory's data files or
// stay blank; only the compiler and the linker of the settings are run, and
// only in batch mode; and no file is left behind, changed or made outside.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "frontend/command_line.h"
#include "fuzz/fuzz_support.h"
#include "records/project_data.h"
#include "support/fake_runner.h"

namespace kaven {
namespace {

namespace fs = std::filesystem;

std::string Image(std::initializer_list<std::pair<int, std::string_view>> values, int width = 45,
                  int fields = 13, char fill = ' ') {
  std::string image(static_cast<size_t>(width * fields), fill);
  for (const auto& [field, text] : values)
    image.replace(static_cast<size_t>((field - 1) * width), text.size(), text);
  return image;
}

// The program directory is also the current directory.  Its data files
// name the tools and sources beside them; SRC\SNEAK.LNK is one that no tail
// may read, as data files come from the program directory alone.
struct Fixture {
  fs::path root = fuzz::Scratch().path();
  std::vector<ProjectData> images;  // the settings each data file gives
  std::vector<std::string> listing;

  Fixture() {
    const std::string project = Image({{1, "TOOLS"},
                                       {2, "TOOLS"},
                                       {3, "SRC"},
                                       {7, "/NOD"},
                                       {9, "A.LIB"},
                                       {12, "PROG"},
                                       {13, "PROG.EXE"}});
    fuzz::WriteFile(root / "PROJ.LNK", project);
    fuzz::WriteFile(root / "MY-PROJ.LNK", project);
    fuzz::WriteFile(root / "linker.lnk", project);
    fuzz::WriteFile(root / "OLD.LNK",
                    Image({{1, "TOOLS"}, {2, "TOOLS"}, {3, "SRC"}, {11, "UTIL"}}, 45, 12));
    fuzz::WriteFile(root / "SHORT.LNK",
                    Image({{1, "TOOLS"}, {3, "SRC"}, {11, "PROG.BAS"}, {12, "P"}}, 34, 12, '\0'));
    fuzz::WriteFile(root / "BROKEN.LNK", Image({{1, "NOWHERE"}, {12, "PROG"}}));
    fuzz::WriteFile(root / "EMPTY.LNK", "");
    fuzz::WriteFile(root / "ODD.LNK", std::string(100, 'x'));
    fuzz::WriteFile(root / "SRC/SNEAK.LNK", Image({{1, "SNEAKED IN"}}));
    fuzz::WriteFile(root / "TOOLS/BC.EXE", "");
    fuzz::WriteFile(root / "TOOLS/LINK.EXE", "");
    fuzz::WriteFile(root / "SRC/PROG.BAS", "PRINT\r\n");
    fuzz::WriteFile(root / "SRC/UTIL.BAS", "PRINT\r\n");
    fuzz::WriteFile(root / "SRC/PROG.MAK", "PROG.BAS\r\nUTIL.BAS\r\n");
    listing = fuzz::Listing(root);

    host::PosixFileSystem files;
    test::FakeRunner none;
    test::HeadlessApp h(files, none);
    images.push_back(h.app.project);
    for (const char* name : {"PROJ", "OLD", "SHORT", "BROKEN"}) {
      ProjectData p;
      ReadDataFile(h.app.dos, p, fuzz::Scratch().dos() + name + ".LNK", ReadMode::ExactSize);
      images.push_back(p);
    }
  }
};

}  // namespace
}  // namespace kaven

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kaven;
  static const Fixture fixture;
  const std::string tail(reinterpret_cast<const char*>(data), std::min<size_t>(size, 512));

  fuzz::FencedApp f(fixture.root);
  App& app = f.app;
  app.ProgramDirectory = fuzz::Scratch().dos();
  const std::string compiler = f.files.hostPath("TOOLS\\BC.EXE");
  const std::string linker = f.files.hostPath("TOOLS\\LINK.EXE");

  const std::optional<int> exitCode = fuzz::ExitCodeOf([&] { ReadCommandLine(app, tail); });
  const bool ended = exitCode.has_value();

  KAVEN_FUZZ_CHECK(!ended || *exitCode == 0 || *exitCode == 50, std::to_string(*exitCode));
  KAVEN_FUZZ_CHECK(!ended || exitCode == 50 || (app.options.batch && app.DataLoaded),
                   "only a batch build ends with 0");
  KAVEN_FUZZ_CHECK(
      std::find(fixture.images.begin(), fixture.images.end(), app.project) != fixture.images.end(),
      "the settings are those of a data file of the program directory");
  KAVEN_FUZZ_CHECK(app.DataLoaded || app.project == fixture.images.front(),
                   "nothing read, the settings stay blank");
  for (const auto& run : f.runner.runs) {
    KAVEN_FUZZ_CHECK(run.program == compiler || run.program == linker,
                     "only the tools of the settings run: " + run.program);
    KAVEN_FUZZ_CHECK(app.options.batch && ended,
                     "tools run only in a batch build, which then ends");
  }
  KAVEN_FUZZ_CHECK(f.files.escapes == 0 && f.files.refused == 0, "nothing changes outside");
  KAVEN_FUZZ_CHECK(fuzz::Listing(fixture.root) == fixture.listing,
                   "no file is left behind in the directories");
  return 0;
}
