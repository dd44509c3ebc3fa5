// Running a child from one command line: the program's name resolved as a
// DOS path, the argument text after the first blank, and the terminal handed
// to the child and taken back around its run.
#include "app/run_program.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/screen.h"
#include "support/empty_disk.h"
#include "support/fake_runner.h"
#include "support/headless.h"
#include "support/table.h"

namespace kaven {
namespace {

using Events = std::vector<std::string>;

// Notes every step around the child in one list, in order.
class NotingDisplay : public host::HeadlessDisplay {
 public:
  explicit NotingDisplay(Events& e) : events(e) {}
  void present(host::TextPage& page) override {
    events.push_back("present");
    HeadlessDisplay::present(page);
  }
  void releaseForChild() override { events.push_back("release"); }
  void reclaimAfterChild() override { events.push_back("reclaim"); }
  Events& events;
};

// Resolves a DOS name by putting "/host" in front of it.
class PrefixFiles : public test::EmptyDisk {
 public:
  explicit PrefixFiles(Events& e) : events(e) {}
  std::string hostPath(std::string_view dosPath) override {
    events.push_back("resolve " + std::string(dosPath));
    return "/host/" + std::string(dosPath);
  }
  Events& events;
};

// Notes each run among the other events.
struct NotingRunner : test::FakeRunner {
  explicit NotingRunner(Events& events) {
    onRun = [&events](const Run& run) {
      events.push_back("run " + run.program + " <" + run.arguments + ">");
    };
  }
};

struct Fixture {
  Events events;
  NotingDisplay display{events};
  host::HeadlessKeys keys;
  host::FakeClock clock;
  host::RecordingSpeaker speaker;
  host::CapturedOutput out;
  host::FixedSystem system;
  PrefixFiles files{events};
  NotingRunner programs{events};
  host::Host host{display, keys, clock, speaker, out, system, files};
  App app{host, programs};
};

struct CommandCase {
  std::string command;
  std::string name;       // what is resolved
  std::string arguments;  // what the program gets
};

TEST(RunProgram, TheFirstWordNamesTheProgramAndTheRestAfterTheBlankIsItsArguments) {
  const std::string longName = "C:\\" + std::string(90, 'D') + "\\BC.EXE";
  const std::string longTail = std::string(200, 'M') + ".BAS/O /E;";
  const CommandCase cases[] = {
      {"C:\\TOOLS\\BC.EXE C:\\SRC\\PROG.BAS/O /E;", "C:\\TOOLS\\BC.EXE", "C:\\SRC\\PROG.BAS/O /E;"},
      {"LINK.EXE @linktemp", "LINK.EXE", "@linktemp"},
      {"C:\\EDIT\\EDIT.EXE", "C:\\EDIT\\EDIT.EXE", ""},
      {"PROG.EXE ", "PROG.EXE", ""},
      {"PROG.EXE  A", "PROG.EXE", " A"},                // the second blank starts the tail
      {"PROG.EXE\tA B", "PROG.EXE\tA", "B"},            // only a blank ends the name
      {longName + " " + longTail, longName, longTail},  // nothing is cut
  };
  test::ForEachRow(cases, [&](const CommandCase& c) {
    Fixture f;
    f.programs.status = 0;
    EXPECT_EQ(RunProgram(f.app, c.command), 0);
    EXPECT_EQ(f.events, (Events{"resolve " + c.name, "present", "release",
                                "run /host/" + c.name + " <" + c.arguments + ">", "reclaim"}));
  });
}

TEST(RunProgram, NothingStartsWithoutAProgramName) {
  test::ForEachRow<std::string>({"", " ", " PROG.EXE"}, [](const std::string& command) {
    Fixture f;
    EXPECT_EQ(RunProgram(f.app, command), -1);
    EXPECT_TRUE(f.events.empty());
  });
}

TEST(RunProgram, TheChildsStatusComesBackAndEveryChildGivesTheFullScreenBack) {
  Fixture f;
  for (int status : {1, 256, 512 + 9, -1}) {
    f.events.clear();
    f.programs.status = status;
    EXPECT_EQ(RunProgram(f.app, "BC.EXE X.BAS;"), status);
    EXPECT_EQ(f.events.back(), "reclaim");
  }
}

TEST(RunProgram, ConsecutiveCommandsEachStartTheirOwnProgram) {
  Fixture f;
  for (const char* command : {"C:\\A\\LONGER\\NAME.EXE x", "B.EXE", "C:\\MIDDLE.EXE y z"})
    EXPECT_EQ(RunProgram(f.app, command), 0);
  Events runs;
  for (const std::string& e : f.events)
    if (e.starts_with("run ")) runs.push_back(e);
  EXPECT_EQ(runs, (Events{"run /host/C:\\A\\LONGER\\NAME.EXE <x>", "run /host/B.EXE <>",
                          "run /host/C:\\MIDDLE.EXE <y z>"}));
}

// A child on a cleared screen starts with the cursor shown at the top left,
// even from a screen of kaven's that hides it; kaven's own cursor is as it
// was once the child has ended.  So for one program and for a batch.
TEST(RunProgram, AChildStartsWithTheCursorShownAtTheTopOfTheClearedScreen) {
  struct Seen {
    int row = 0, col = 0;
    bool hidden = true;
  };
  const auto check = [](auto run) {
    Fixture f;
    std::vector<Seen> seen;
    f.programs.onRun = [&](const test::FakeRunner::Run&) {
      const host::TextPage& page = f.app.console.page;
      seen.push_back({page.cursorRow, page.cursorCol, page.cursorHidden()});
    };
    MoveCursor(f.app.console, 24, 30);
    HideCursor(f.app.console);
    ClearScreen(f.app.console);
    run(f.app);
    ASSERT_FALSE(seen.empty());
    for (const Seen& s : seen) {
      EXPECT_EQ(s.row, 1);
      EXPECT_EQ(s.col, 1);
      EXPECT_FALSE(s.hidden);
    }
    EXPECT_TRUE(f.app.console.page.cursorHidden());
  };
  check([](App& app) { EXPECT_EQ(RunProgram(app, "C:\\EDIT.EXE"), 0); });
  check([](App& app) {
    const programs::Command calls[] = {{"BC.EXE", {{"A.BAS;"}}}, {"BC.EXE", {{"B.BAS;"}}}};
    struct Quiet : programs::RunObserver {
      void starting(std::size_t) override {}
      void output(std::size_t, std::string_view) override {}
      bool ended(std::size_t, int) override { return true; }
      void interrupted() override {}
    } observer;
    RunPrograms(app, calls, {}, observer);
  });
}

}  // namespace
}  // namespace kaven
