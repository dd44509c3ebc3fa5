"""The text editor keys in a real terminal: Ctrl+E sets the editor's path,
Alt+E runs it with the whole terminal (the user's own editor for the
built-in edit.exe, a bare name from PATH, the source of a failed compile as
its argument), and the main screen comes back."""

import os
import shutil
import stat
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from kaventerm import pc_colours, run_tests  # noqa: E402

TITLE = "Morvath Version 1.22"
PROMPT = "Please enter the path and name of the"
HEADER, WINDOW_FRAME = 0x1E, 0x1E

# A stand-in editor: tells what it got, shows the terminal's modes, reads a
# line typed at the terminal and writes down what it saw.
FAKE_EDITOR = """#!/bin/sh
printf 'FAKE EDITOR with %s arguments\\n' "$#"
stty -a > "$(dirname "$0")/editor-stty"
read line
printf '%s\\n' "$line" > "$(dirname "$0")/editor-read"
"""


# A stand-in editor that writes down its arguments, one a line.
RECORDING_EDITOR = """#!/bin/sh
for a in "$@"; do printf '%s\\n' "$a"; done > "$(dirname "$0")/editor-args"
"""


def start(k, env=None, args=()):
    """kaven without a configuration file, in its own directory, which is
    also the current directory; gives the directory."""
    d = k.program_dir()
    k.start(args, cwd=d, env=env)
    k.wait_at(1, 22, TITLE)
    return d


def no_editor_of_the_users(k):
    """An environment whose PATH has what the terminal's shell needs and no
    editor, with neither VISUAL nor EDITOR set."""
    bin_dir = os.path.join(k.tmp, "bin")
    os.makedirs(bin_dir, exist_ok=True)
    for tool in ("sh", "stty", "sleep"):
        os.symlink(shutil.which(tool), os.path.join(bin_dir, tool))
    return {"PATH": bin_dir, "VISUAL": "", "EDITOR": ""}


def set_editor(k, path):
    k.keys("C-e")
    k.wait_at(10, 22, PROMPT)
    k.keys("M-c")
    k.wait_at(13, 23, " " * 34)
    k.type(path)
    k.keys("Enter")
    k.wait_gone(PROMPT)


def write_editor(d, name="fakeed", script=FAKE_EDITOR):
    os.makedirs(d, exist_ok=True)
    path = os.path.join(d, name)
    with open(path, "w") as f:
        f.write(script)
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)
    return path


def read(path):
    with open(path) as f:
        return f.read()


def test_ctrl_e_offers_the_default_path_and_esc_keeps_it(k):
    start(k, no_editor_of_the_users(k))
    k.keys("C-e")
    k.wait_at(10, 22, PROMPT)
    assert k.at(11, 22, 37) == " text editor to use, or ESC to exit. "
    assert k.at(13, 23, 34) == "edit.exe".ljust(34)
    assert k.cell(8, 20)[1:] == pc_colours(WINDOW_FRAME)
    k.type("vi")
    k.keys("Escape")
    k.wait_gone(PROMPT)
    k.keys("M-e")
    k.wait_for("Could not locate edit.exe")
    k.keys("x")
    k.wait_gone("Could not locate")
    k.keys("Escape")
    assert k.wait_exit() == 0


def test_a_blank_path_is_no_editor(k):
    start(k)
    set_editor(k, "")
    k.keys("M-e")
    k.wait_for("Text editor not defined")
    k.keys("x")
    k.wait_gone("Text editor not defined")
    assert k.at(1, 22, len(TITLE)) == TITLE


def test_alt_e_runs_the_editor_set_with_ctrl_e_on_the_whole_terminal(k):
    d = start(k)
    write_editor(d)
    set_editor(k, "fakeed")
    k.keys("M-e")
    k.wait_for("FAKE EDITOR with 0 arguments")
    # An editor that writes lines starts at the top of the cleared screen.
    assert k.row(1).startswith("FAKE EDITOR with 0 arguments"), k.text()
    screen = k.text()
    assert TITLE not in screen and "Path to BC.EXE" not in screen, screen
    k.wait_until(lambda: os.path.exists(os.path.join(d, "editor-stty")), "the editor's stty")
    k.type("typed in the editor")
    k.keys("Enter")
    k.wait_at(1, 22, TITLE)
    assert read(os.path.join(d, "editor-read")) == "typed in the editor\n"
    modes = read(os.path.join(d, "editor-stty")).split()
    for mode in ("icanon", "echo", "icrnl", "opost", "isig"):
        assert mode in modes, (mode, modes)
    assert "FAKE EDITOR" not in k.text()
    assert k.cell(1, 22)[1:] == pc_colours(HEADER)
    assert "Path to BC.EXE" in k.row(7)
    # The main loop goes on: the next key edits the first field.
    k.type("X")
    k.wait_at(7, 32, "X")
    k.keys("Escape")
    assert k.wait_exit() == 0


def test_a_real_editor_gets_the_terminal_and_gives_it_back(k):
    editor = shutil.which("vi") or shutil.which("nano")
    assert editor, "no text editor installed (vim or nano)"
    start(k)
    set_editor(k, os.path.basename(editor))  # found on PATH
    k.keys("M-e")
    if os.path.basename(os.path.realpath(editor)).startswith("nano"):
        k.wait_for("GNU nano")
        k.keys("C-x")
    else:
        k.wait_for("~")
        k.keys("Escape")
        k.type(":q!")
        k.keys("Enter")
    k.wait_at(1, 22, TITLE)
    k.wait_until(lambda: "~" not in k.text(), "the editor's screen to be painted over")
    assert k.at(25, 7, 7) == "F1 Help"
    assert k.cell(1, 22)[1:] == pc_colours(HEADER)
    k.keys("Escape")
    assert k.wait_exit() == 0
    k.wait_for("shell text before kaven")


def test_the_default_editor_is_the_users_own(k):
    editor = write_editor(os.path.join(k.tmp, "my editors"), "ed", RECORDING_EDITOR)
    d = start(k, {"VISUAL": "'%s' --wait" % editor, "EDITOR": "vi"})
    k.keys("M-e")
    args = os.path.join(os.path.dirname(editor), "editor-args")
    k.wait_until(lambda: os.path.exists(args), "the editor's arguments")
    k.wait_at(1, 22, TITLE)
    assert read(args) == "--wait\n"
    assert not os.path.exists(os.path.join(d, "editor-args"))


# A compiler that finds an error in every module.
FAILING_COMPILER = """#!/bin/sh
echo "$1: error 1: syntax error"
exit 1
"""


def test_after_a_failed_compile_alt_e_opens_that_modules_source(k):
    work = os.path.join(k.tmp, "my game")  # a blank in every path below it
    write_editor(os.path.join(work, "tools"), "BC.EXE", FAILING_COMPILER)
    write_editor(os.path.join(work, "tools"), "LINK.EXE", "#!/bin/sh\n")
    os.makedirs(os.path.join(work, "src"))
    with open(os.path.join(work, "src", "Prog.bas"), "w") as f:
        f.write("PRINT\r\n")
    fields = ["tools", "tools", "src"] + [""] * 8 + ["PROG", "PROG"]
    with open(os.path.join(k.program_dir(), "PROJ.LNK"), "wb") as f:
        f.write("".join(x.ljust(45) for x in fields).encode())
    editor = write_editor(k.tmp, "ed", RECORDING_EDITOR)
    k.start(["/L", "PROJ"], cwd=work, env={"VISUAL": editor})
    k.wait_at(1, 22, TITLE)
    k.keys("Tab")
    k.wait_for("SRC\\PROG.BAS has errors  - press any key")
    k.keys("x")
    k.wait_at(1, 22, TITLE)
    k.keys("M-e")
    args = os.path.join(k.tmp, "editor-args")
    k.wait_until(lambda: os.path.exists(args), "the editor's arguments")
    k.wait_at(1, 22, TITLE)
    assert read(args) == os.path.join(work, "src", "Prog.bas") + "\n"


if __name__ == "__main__":
    run_tests(globals())
