"""The mouse in a real terminal: the bytes a terminal sends for clicks and
the wheel reach kaven's screens, and the terminal reports the mouse only
while kaven's own screens show: not to a child, not on a build's screens,
not while stopped, not after the end, never with --no-mouse nor on a
terminal without the SGR form."""

import os
import shutil
import signal
import stat
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from kaventerm import run_tests  # noqa: E402

TITLE = "Morvath Version 1.22"
BEFORE = "shell text before kaven"
REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# A stand-in editor that waits for a line typed at the terminal.
FAKE_EDITOR = """#!/bin/sh
echo FAKE EDITOR
read line
"""


def start(k, args=(), with_help=False):
    d = k.program_dir()
    if with_help:
        shutil.copy(os.path.join(k.build, "kaven.hlp"), d)
    k.start(args, cwd=d, before=BEFORE)
    k.wait_at(1, 22, TITLE)
    return d


def test_clicks_edit_the_settings_and_reach_the_key_line(k):
    start(k)
    k.wait_mouse(True)
    k.click(9, 40)  # the source path, its ninth cell
    k.type("abc")
    k.wait_at(9, 40, "abc")
    k.click(20, 10)  # the label of the source file: its first cell
    k.type("main.bas")
    k.wait_at(20, 32, "main.bas")
    k.click(25, 36)  # F3 Read Data: no data files
    k.wait_for("No data files found")
    k.click(2, 2)  # any click closes the message
    k.wait_gone("No data files found")
    k.click(25, 55)  # F4 Set Colors
    k.wait_for("COLOR SELECTION")
    k.click(17, 10)  # Exit with old colors
    k.wait_at(1, 22, TITLE)
    k.click(25, 70)  # Esc Exit
    assert k.wait_exit() == 0
    k.wait_for(BEFORE)
    k.wait_mouse(False)


def test_the_wheel_pages_help_and_a_click_views_a_topic(k):
    start(k, with_help=True)
    k.keys("F1")
    k.wait_for("[ Help Topics ]")
    k.click(12, 40)  # Link Options
    k.wait_until(lambda: k.row(1).rstrip().endswith("1 of 3"), "the first link page")
    k.wheel(up=False)
    k.wait_until(lambda: k.row(1).rstrip().endswith("2 of 3"), "the second link page")
    k.wheel(up=True)
    k.wait_until(lambda: k.row(1).rstrip().endswith("1 of 3"), "the first link page again")
    bells = k.bells()
    k.wheel(up=True)  # on the first page: the tone
    k.wait_until(lambda: k.bells() > bells, "the tone at the first page")
    k.keys("Escape")
    k.wait_at(1, 22, TITLE)
    k.keys("Escape")
    assert k.wait_exit() == 0


def test_the_data_file_picker_takes_a_click_and_a_double_click(k):
    d = start(k)
    for name, source in (("ALPHA.LNK", "alpha.bas"), ("BETA.LNK", "beta.bas")):
        with open(os.path.join(d, name), "wb") as f:
            f.write(b" " * 45 * 11 + source.encode().ljust(45) + b" " * 45)
    k.keys("F3")
    k.wait_for("BETA.LNK")
    k.send_bytes("\x1b[<0;20;8M\x1b[<0;20;8m" * 2)  # a double click on the second name
    k.wait_at(20, 32, "beta.bas")
    k.keys("Escape")
    assert k.wait_exit() == 0


def test_reports_are_off_while_the_editor_runs(k):
    d = start(k)
    editor = os.path.join(d, "fakeed")
    with open(editor, "w") as f:
        f.write(FAKE_EDITOR)
    os.chmod(editor, os.stat(editor).st_mode | stat.S_IXUSR)
    k.keys("C-e")
    k.wait_for("text editor to use")
    k.click(13, 23)
    k.keys("M-c")
    k.type("fakeed")
    k.keys("Enter")
    k.wait_gone("text editor to use")
    k.wait_mouse(True)
    k.keys("M-e")
    k.wait_for("FAKE EDITOR")
    k.wait_mouse(False)
    k.type("done")
    k.keys("Enter")
    k.wait_at(1, 22, TITLE)
    k.wait_mouse(True)
    k.keys("Escape")
    assert k.wait_exit() == 0
    k.wait_mouse(False)


def test_reports_are_off_on_a_builds_screens(k):
    d = os.path.join(k.tmp, "demo")
    subprocess.run([os.path.join(REPO, "scripts", "demo-setup"), d, k.build], check=True,
                   stdout=subprocess.DEVNULL)
    with open(os.path.join(d, "SRC", "GREET.BAS"), "a", newline="") as f:
        f.write("! not a statement\r\n")
    k.kaven = os.path.join(d, "kaven")
    k.start(cwd=d)
    k.wait_at(1, 22, TITLE)
    k.wait_mouse(True)
    k.keys("Tab")
    k.wait_for("has errors")
    # The status line waits for a key on the build's screen, where the
    # terminal's own selection of the compiler's output works.
    k.wait_mouse(False)
    k.keys("x")
    k.wait_at(1, 22, TITLE)
    k.wait_mouse(True)
    k.keys("Escape")
    assert k.wait_exit() == 0


def test_reports_are_off_while_stopped_and_on_again_after_the_resume(k):
    k.program_dir()
    resume = os.path.join(k.tmp, "resume")
    k.start_shell(
        "set -m; echo %s; %s; echo $? > %s.stop; "
        "while [ ! -e %s ]; do sleep 0.05; done; fg; echo $? > %s"
        % (BEFORE, k.command(), k.rc_file, resume, k.rc_file))
    k.wait_at(1, 22, TITLE)
    k.wait_mouse(True)
    k.keys("C-z")
    k.wait_until(lambda: os.path.exists(k.rc_file + ".stop"), "kaven to stop")
    assert open(k.rc_file + ".stop").read().strip() == str(128 + signal.SIGTSTP)
    k.wait_mouse(False)
    open(resume, "w").close()
    k.wait_at(1, 22, TITLE)
    k.wait_mouse(True)
    k.click(8, 33)
    k.type("x")
    k.wait_at(8, 33, "x")
    k.keys("Escape")
    assert k.wait_exit() == 0
    k.wait_mouse(False)


def test_a_signal_that_ends_kaven_turns_the_reports_off(k):
    start(k)
    k.wait_mouse(True)
    k.signal(signal.SIGTERM)
    assert k.wait_exit() == 128 + signal.SIGTERM
    k.wait_mouse(False)


def test_no_reports_with_no_mouse_or_without_the_sgr_form(k):
    for term, args in (("xterm-256color", ["--no-mouse"]), ("linux", []), ("vt100", [])):
        with type(k)(k.kaven, k.build, term=term) as run:
            start(run, args)
            time.sleep(0.3)  # what kaven sends at its start has arrived
            assert run.mouse_modes() == "0 0 0", (term, args, run.mouse_modes())
            run.keys("Escape")
            assert run.wait_exit() == 0


run_tests(globals())
