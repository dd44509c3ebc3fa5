// Ctrl+E, the prompt for the text editor's path, and Alt+E, running it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/main_screen.h"
#include "appearance/config_file.h"
#include "appearance/editor_keys.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "frontend/main_loop.h"
#include "host/files/posix_file_system.h"
#include "support/fake_runner.h"
#include "support/headless_app.h"
#include "support/table.h"
#include "support/temp_dir.h"
#include "support/test_console.h"

namespace kaven {
namespace {

// Drives the editor path prompt and the launch of the editor with scripted keys, a temporary
// directory and a fake runner that records each start instead of running a program. A test queues
// its input first, then calls EditEditorPath, RunEditor or MainLoop, which take the keys from that
// script until they return. WaitScreens, where a test needs it, must exist before the call, since
// it collects what the screen showed at the waits for input. Afterwards the test compares the
// stored path, the recorded runs and the final screen.
struct EditorFixture {
  test::TempDir dir;
  host::PosixFileSystem files;
  test::FakeRunner runner;
  test::HeadlessApp h{files, runner};
  App& app = h.app;
  // What the screen showed as each program started.
  std::vector<host::TextPage> pagesAtRun;

  EditorFixture() {
    // Not zero, so that the run test can tell that an editor's failing exit status leads to no
    // message.
    runner.status = 3;
    // The page is copied as the program starts, because RunEditor has drawn the main screen again
    // by the time it returns. The lambda holds this, so the fixture must stay where it was built.
    runner.onRun = [this](const test::FakeRunner::Run&) { pagesAtRun.push_back(app.console.page); };
    app.ProgramDirectory = dir.dos();
    // Colours of their own, to see which one each part is drawn in.
    app.config.colors = {0x1E, 0x4F, 0x31, 0x52, 0x07, 0x70, 0x70, 0x63, 0x0F};
    // The colours are set before this point, so the main screen is already drawn in them.
    SetTextMode(app.console, 80, 25);
    DrawMainScreen(app);
  }
  void path(const std::string& p) { app.config.EditorPath.assign(p); }
  std::string path() const { return app.config.EditorPath.str(); }
};

// Fills s up to n characters with blanks, the form in which the prompt stores a path: "vim"
// becomes 3 letters and 31 blanks. s must not be longer than n, because the unsigned subtraction
// would wrap round to a huge count.
std::string Padded(const std::string& s, size_t n = 34) {
  return s + std::string(n - s.size(), ' ');
}

TEST(EditEditorPathTest, OffersThePathInLowerCaseAndStoresItWithEnter) {
  EditorFixture f;
  // Capitals and trailing NULs together: the prompt has to show the letters in lower case and the
  // NULs as blanks.
  f.path(std::string("C:\\Ed\\EDIT.EXE") + std::string(3, '\0'));
  const std::vector<std::uint16_t> before = f.app.console.page.cells;
  test::WaitScreens screens(f.h);
  f.h.keys.type({key::kEnter});
  EditEditorPath(f.app);

  ASSERT_GE(screens.count(), 1u);
  EXPECT_EQ(screens.row(0, 10, 22, 37), "Please enter the path and name of the");
  EXPECT_EQ(screens.row(0, 11, 22, 37), " text editor to use, or ESC to exit. ");
  EXPECT_EQ(screens.row(0, 13, 23, 34), Padded("c:\\ed\\edit.exe"));
  const host::TextPage& shown = screens.page(0);
  // C9h and BCh are the double-line corners of code page 437, so the window runs from row 8,
  // column 20 to row 15, column 60.
  EXPECT_EQ(shown.charAt(8, 20), 0xC9);
  EXPECT_EQ(shown.attrAt(8, 20), 0x31) << "frame";
  EXPECT_EQ(shown.charAt(15, 60), 0xBC);
  EXPECT_EQ(shown.attrAt(9, 21), 0x52) << "inside";
  EXPECT_EQ(shown.attrAt(10, 22), 0x63) << "prompt";
  EXPECT_EQ(shown.attrAt(13, 23), 0x0F) << "field while edited";
  // The field starts in column 23, so its 34 characters end in column 56 and column 57 has the
  // window's inside colour again.
  EXPECT_EQ(shown.attrAt(13, 56), 0x0F);
  EXPECT_EQ(shown.attrAt(13, 57), 0x52) << "34 characters wide";

  // Enter stores what the field showed, so the NULs of the old value have become blanks.
  EXPECT_EQ(f.path(), Padded("c:\\ed\\edit.exe"));
  EXPECT_EQ(f.app.console.page.cells, before) << "the window is gone";
}

TEST(EditEditorPathTest, EscKeepsThePathAsItWas) {
  EditorFixture f;
  // Capitals and NULs would both change if the field were stored, so an equal string proves that
  // Esc wrote nothing back.
  const std::string stored = std::string("VI") + std::string(32, '\0');
  f.path(stored);
  f.h.keys.typeText("nano");
  f.h.keys.type({key::kEsc});
  EditEditorPath(f.app);
  EXPECT_EQ(f.path(), stored);
}

TEST(EditEditorPathTest, EveryOtherExitKeyGoesOnEditingWhereTheCursorWas) {
  EditorFixture f;
  // Alt+C empties the field, which holds the default path at the start; without it the result
  // could not be "vim" alone.
  f.h.keys.type({key::kAltC});
  f.h.keys.typeText("vi");
  // None of these ends the prompt or leaves the cursor elsewhere: Left and Right cancel out, and
  // the "m" typed next lands right after "vi".
  f.h.keys.type({key::kF1, key::kTab, key::kUp, key::kLeft, key::kRight, key::kAltE, key::kCtrlE});
  f.h.keys.typeText("m");
  f.h.keys.type({key::kEnter});
  EditEditorPath(f.app);
  EXPECT_EQ(f.path(), Padded("vim"));
  EXPECT_FALSE(f.h.keys.exhausted);
}

// The path's field runs over row 13 from column 23; a click elsewhere, in
// the prompt or outside it, is not taken.
TEST(EditEditorPathTest, AClickInThePathMovesTheCursorThere) {
  EditorFixture f;
  f.h.keys.type({key::kAltC});
  f.h.keys.typeText("vim");
  // In turn: outside the window, on its right frame, in the prompt text, and one column to the
  // left of the field.
  for (const auto& [row, col] : {std::pair{1, 1}, {13, 60}, {10, 30}, {13, 22}})
    f.h.keys.click(row, col);
  // Column 24 is the second cell of the field, so Del takes the "i" out of "vim" and leaves "vm".
  f.h.keys.click(13, 24);
  f.h.keys.type({key::kDel, key::kEnter});
  EditEditorPath(f.app);
  EXPECT_EQ(f.path(), Padded("vm"));
  EXPECT_TRUE(f.h.speaker.tunes.empty());
  EXPECT_FALSE(f.h.keys.exhausted);
}

TEST(EditEditorPathTest, ThePathHoldsAtMost34Characters) {
  EditorFixture f;
  const std::string typed = "/usr/local/share/editors/bin/editor-x";  // 37 characters
  f.h.keys.type({key::kAltC});
  f.h.keys.typeText(typed);
  f.h.keys.type({key::kEnter});
  EditEditorPath(f.app);
  // Only 33 characters are compared, which leaves open what typing beyond the width does to the
  // last cell.
  EXPECT_EQ(f.path().substr(0, 33), typed.substr(0, 33));
  EXPECT_EQ(f.path().size(), 34u);
}

// What the message box showed, centred on row 12.
std::string Message(const test::WaitScreens& screens, size_t length) {
  // For the 23 characters of "Text editor not defined" this is 57 / 2 + 1 = 29, the division
  // rounding down.
  return screens.row(0, 12, static_cast<int>(80 - length) / 2 + 1, static_cast<int>(length));
}

TEST(RunEditorTest, BlankOrMissingEditorIsReportedAndNothingRuns) {
  struct Case {
    std::string path;
    std::string message;
  };
  // An empty path and one of NULs both count as not defined. The third row shows that the blanks
  // around a path are left out of the message.
  const Case cases[] = {
      {"", "Text editor not defined"},
      {std::string(34, '\0'), "Text editor not defined"},
      {"  /no/such/editor  ", "Could not locate /no/such/editor"},
      {"edit.exe", "Could not locate edit.exe"},
  };
  test::ForEachRow(cases, [&](const Case& c) {
    EditorFixture f;
    f.path(c.path);
    const std::vector<std::uint16_t> before = f.app.console.page.cells;
    test::WaitScreens screens(f.h);
    // Answers the wait of the message box.
    f.h.keys.type({'x'});
    RunEditor(f.app);
    EXPECT_EQ(Message(screens, c.message.size()), c.message);
    EXPECT_TRUE(f.runner.runs.empty());
    EXPECT_EQ(f.app.console.page.cells, before);
  });
}

TEST(RunEditorTest, RunsTheEditorOnACleanScreenWithoutArgumentsAndRedraws) {
  EditorFixture f;
  // The name on disk differs from the configured path in case and separator, and the path has
  // leading blanks, so the lookup has to cope with all three.
  f.dir.write("bin/MyEd", "#!/bin/sh\n");
  test::ChangeDir here(f.dir.path());
  f.path("  bin\\myed");
  const std::vector<std::uint16_t> mainScreen = f.app.console.page.cells;
  RunEditor(f.app);

  ASSERT_EQ(f.runner.runs.size(), 1u);
  const test::FakeRunner::Run& run = f.runner.runs[0];
  // The recorded program may be relative, so it is resolved while the changed directory is still
  // in force.
  EXPECT_EQ(std::filesystem::absolute(run.program), f.dir.path() / "bin/MyEd");
  EXPECT_EQ(run.arguments, "");
  const host::TextPage& page = f.pagesAtRun.at(0);
  // Only the low byte, the character, is compared; the colour of the cleared screen is left open.
  for (int i = 0; i < page.size(); ++i)
    ASSERT_EQ(page.get(i) & 0xFF, ' ') << "cleared before the run, cell " << i;
  EXPECT_EQ(f.app.console.page.cells, mainScreen) << "the main screen is back";
  EXPECT_EQ(f.h.keys.waits, 0) << "the status is not looked at";
}

TEST(RunEditorTest, WithoutAConfigurationFileAltEStartsEditExe) {
  EditorFixture f;
  f.dir.write("work/EDIT.EXE", "#!/bin/sh\n");
  test::ChangeDir here(f.dir.path() / "work");
  // There is no kaven.cfg in the program directory, so this sets the default path "edit.exe",
  // which then matches EDIT.EXE in the current directory whatever its case.
  LoadConfig(f.app);
  RunEditor(f.app);
  ASSERT_EQ(f.runner.runs.size(), 1u);
  EXPECT_EQ(std::filesystem::absolute(f.runner.runs[0].program), f.dir.path() / "work/EDIT.EXE");
}

// From the main screen: Ctrl+E and Alt+E are keys of the main loop, each
// followed by a new edit of the same field.
TEST(EditorKeysTest, MainLoopTakesCtrlEAndAltE) {
  EditorFixture f;
  f.dir.write("vi", "#!/bin/sh\n");
  test::ChangeDir here(f.dir.path());
  // One script feeds both loops: after Ctrl+E the prompt takes Alt+C, "vi" and Enter, then the
  // main loop takes Alt+E and ends at Esc.
  f.h.keys.type({key::kDown, key::kCtrlE, key::kAltC});
  f.h.keys.typeText("vi");
  f.h.keys.type({key::kEnter, key::kAltE, key::kEsc});
  MainLoop(f.app);
  EXPECT_EQ(f.path(), Padded("vi"));
  ASSERT_EQ(f.runner.runs.size(), 1u);
  EXPECT_EQ(std::filesystem::absolute(f.runner.runs[0].program), f.dir.path() / "vi");
  EXPECT_TRUE(f.h.speaker.tunes.empty()) << "neither key is refused";
  EXPECT_FALSE(f.h.keys.exhausted);
}

}  // namespace
}  // namespace kaven
