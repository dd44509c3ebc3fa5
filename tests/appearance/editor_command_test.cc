// Which program Alt+E starts, and with which arguments: the editor path as
// a file here, the user's own editor for the built-in edit.exe, a bare name
// on $PATH, and the source of the compile that failed.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/main_screen.h"
#include "appearance/editor_keys.h"
#include "console/screen.h"
#include "host/files/posix_file_system.h"
#include "support/fake_runner.h"
#include "support/headless_app.h"
#include "support/table.h"
#include "support/temp_dir.h"

namespace kaven {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// The current directory is work/; $PATH is a/ then b/.  "$D" in a text
// stands for the test's directory.
struct EditorCase {
  const char* name;
  std::string editorPath;
  Strings programs;  // executable files made below the directory
  // Becomes the runner's whole environment. The test then sets PATH itself, so a PATH given in a
  // row would be overwritten.
  std::map<std::string, std::string, std::less<>> variables;
  std::string failedSource;  // below the directory; "" for none
  std::string program;       // what runs, below the directory; "" for nothing
  // One entry for each word the program gets, in order, without the program itself.
  Strings arguments;
  // Has a default so that rows in which a program runs can stop at the arguments; it is read only
  // when program is empty.
  std::string message = "";  // what shows when nothing runs
};

// For edit.exe the rows fix this order: the current directory, $VISUAL, $EDITOR, sensible-editor,
// editor. A variable that is empty, names nothing to be found or has an open quote is passed over.
// Any other bare name is looked for in the current directory and then on $PATH, without the
// variables, and a path only where it points. In "none of them" the program vis lies in work/,
// which is not on $PATH, so a bare name in $EDITOR is not found there.
const EditorCase kCases[] = {
    {"edit.exe here comes first", "edit.exe", {"work/EDIT.EXE", "a/vis"}, {{"VISUAL", "vis"}},
     "", "work/EDIT.EXE", {}},
    {"$VISUAL and its words", "edit.exe", {"a/vis", "a/ed"},
     {{"VISUAL", "vis -f"}, {"EDITOR", "ed"}}, "", "a/vis", {"-f"}},
    {"$EDITOR quoted", "EDIT.EXE", {"b/my ed"},
     {{"EDITOR", "'my ed' -nw \"--title=A B\""}}, "", "b/my ed", {"-nw", "--title=A B"}},
    {"a $VISUAL that names nothing there", "edit.exe", {"a/ed"},
     {{"VISUAL", "nosuch"}, {"EDITOR", "ed"}}, "", "a/ed", {}},
    {"a path in $VISUAL, from here", "edit.exe", {"opt/ed"}, {{"VISUAL", "../opt/ed -x"}}, "",
     "opt/ed", {"-x"}},
    {"an empty $VISUAL, an open quote in $EDITOR", "edit.exe", {"a/vis", "b/sensible-editor"},
     {{"VISUAL", ""}, {"EDITOR", "'vis"}}, "", "b/sensible-editor", {}},
    {"sensible-editor before editor", "edit.exe", {"a/editor", "b/sensible-editor"}, {}, "",
     "b/sensible-editor", {}},
    {"editor last", "edit.exe", {"b/editor"}, {}, "", "b/editor", {}},
    {"none of them", "edit.exe", {"work/vis"}, {{"EDITOR", "vis"}}, "", "", {},
     "Could not locate edit.exe"},
    {"a bare name on $PATH, $VISUAL aside", "nano", {"a/vis", "b/nano"}, {{"VISUAL", "vis"}}, "",
     "b/nano", {}},
    {"a bare name and its words", "nano -w", {"b/nano"}, {}, "", "b/nano", {"-w"}},
    {"a bare name here comes first", "nano", {"work/nano", "b/nano"}, {}, "", "work/nano", {}},
    {"a bare name nowhere", "nano", {}, {}, "", "", {}, "Could not locate nano"},
    {"a path is not searched", "bin\\nano", {"b/nano"}, {}, "", "", {},
     "Could not locate bin\\nano"},
    {"the failed source after the words", "edit.exe", {"a/code"}, {{"VISUAL", "code -w"}},
     "My Src/UTIL.BAS", "a/code", {"-w", "$D/My Src/UTIL.BAS"}},
    {"the failed source alone", "nano", {"b/nano"}, {}, "My Src/UTIL.BAS", "b/nano",
     {"$D/My Src/UTIL.BAS"}},
};

// Replaces "$D" only at the start of the text: "$D/My Src/UTIL.BAS" gets the directory in front,
// "-w" stays as it is.
std::string Expanded(std::string text, const fs::path& dir) {
  if (text.starts_with("$D")) text.replace(0, 2, dir.string());
  return text;
}

TEST(RunEditorTest, StartsTheProgramAUserExpectsWithItsArguments) {
  test::ForEachRow(kCases, [](const EditorCase& c) {
    test::TempDir dir;
    // Made for every row, as ChangeDir needs it even when the row puts no program there.
    fs::create_directories(dir.path() / "work");
    for (const std::string& program : c.programs) {
      dir.write(program, "#!/bin/sh\n");
      // Sets the whole mode to read, write and execute for the owner, so that each file stands as
      // an executable.
      fs::permissions(dir.path() / program, fs::perms::owner_all);
    }
    test::ChangeDir here(dir.path() / "work");
    host::PosixFileSystem files;
    test::FakeRunner runner;
    test::HeadlessApp h(files, runner);
    // Has to come before PATH is set, because the assignment replaces the whole map.
    runner.environment = c.variables;
    // a/ is searched before b/. The row with editor in a/ and sensible-editor in b/ thus shows
    // that the order of the names counts for more than the order of the directories.
    runner.environment["PATH"] = (dir.path() / "a").string() + ":" + (dir.path() / "b").string();
    h.app.config.EditorPath.assign(c.editorPath);
    // The source itself is never created; its path is passed on without the file having to exist.
    if (!c.failedSource.empty()) h.app.failedSource = (dir.path() / c.failedSource).string();
    SetTextMode(h.app.console, 80, 25);
    DrawMainScreen(h.app);
    test::WaitScreens screens(h);
    // For the message box of the rows that find no editor; the other rows leave it unused.
    h.keys.type({'x'});
    RunEditor(h.app);

    if (c.program.empty()) {
      EXPECT_TRUE(runner.runs.empty());
      ASSERT_EQ(screens.count(), 1u);
      EXPECT_NE(screens.row(0, 12).find(c.message), std::string::npos) << screens.row(0, 12);
      // Ends this row only, since the body is a lambda called for each one.
      return;
    }
    ASSERT_EQ(runner.runs.size(), 1u);
    // Normalized because a $VISUAL such as "../opt/ed" can leave ".." in the path that is run.
    EXPECT_EQ(fs::path(runner.runs[0].program).lexically_normal(), dir.path() / c.program);
    Strings expected;
    for (const std::string& argument : c.arguments) expected.push_back(Expanded(argument, dir.path()));
    // Compared word by word, so "--title=A B" and a source path with a blank in it must each
    // arrive as a single argument.
    EXPECT_EQ(programs::ArgumentsOf(runner.runs[0].words), expected);
  });
}

}  // namespace
}  // namespace kaven
