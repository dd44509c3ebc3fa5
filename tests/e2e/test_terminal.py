"""kaven and the real terminal: the terminal restored on every way out,
keys that are signals elsewhere, a stop and a resume, a terminal too small."""

import os
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from kaventerm import run_tests  # noqa: E402

TITLE = "Morvath Version 1.22"
BEFORE = "shell text before kaven"


def start(k):
    k.program_dir()
    k.start(before=BEFORE)
    k.wait_for(TITLE)


def assert_shell_back(k, also=None):
    """The shell's screen and modes are back (or, after a crash in a
    sanitizer build, its report, which may scroll the shell's text away)."""
    k.wait_until(lambda: BEFORE in k.text() or (also and also in k.text()),
                 "the shell's screen")
    assert TITLE not in k.text()
    modes = k.stty().split()
    for mode in ("echo", "icanon", "isig", "icrnl", "opost"):
        assert mode in modes, (mode, modes)


def test_signals_that_end_kaven_restore_the_terminal_first(k):
    for sig in (signal.SIGTERM, signal.SIGHUP, signal.SIGSEGV):
        with type(k)(k.kaven) as run:
            start(run)
            run.signal(sig)
            code = run.wait_exit()
            # The shell reports 128 + the signal (a sanitizer may end it its own way).
            assert code != 0, (sig, code)
            if sig != signal.SIGSEGV:
                assert code == 128 + sig, (sig, code)
            assert_shell_back(run, also="Sanitizer")


def test_ctrl_c_is_a_key_on_the_main_screen(k):
    start(k)
    k.keys("C-c")  # key 3, refused like any key without a meaning here
    k.wait_until(lambda: k.bells() >= 1, "the bell of the refused key")
    k.type("still here")
    k.wait_at(7, 32, "still here")
    k.keys("Escape")
    assert k.wait_exit() == 0
    assert_shell_back(k)


def test_alt_with_a_letter_arrives(k):
    start(k)
    k.type("abc")
    k.wait_at(7, 32, "abc")
    k.keys("M-c")  # Alt-C clears the field
    k.wait_at(7, 32, "   ")


def test_ctrl_z_stops_with_the_shell_modes_and_the_resume_redraws(k):
    k.program_dir()
    stopped_modes = os.path.join(k.tmp, "stopped-modes")
    resume = os.path.join(k.tmp, "resume")
    # A shell with job control, so that kaven can be stopped and resumed.
    k.start_shell(
        "set -m; echo %s; %s; echo $? > %s.stop; stty -a > %s; "
        "while [ ! -e %s ]; do sleep 0.05; done; fg; echo $? > %s"
        % (BEFORE, k.command(), k.rc_file, stopped_modes, resume, k.rc_file))
    k.wait_for(TITLE)
    k.type("typed")
    k.wait_at(7, 32, "typed")
    k.keys("C-z")
    k.wait_until(lambda: os.path.exists(k.rc_file + ".stop"), "kaven to stop")
    assert open(k.rc_file + ".stop").read().strip() == str(128 + signal.SIGTSTP)
    k.wait_for(BEFORE)
    assert TITLE not in k.text()
    k.wait_until(lambda: os.path.exists(stopped_modes) and os.path.getsize(stopped_modes),
                 "the modes of the stopped terminal")
    modes = open(stopped_modes).read().split()
    assert "echo" in modes and "icanon" in modes, modes
    open(resume, "w").close()
    k.wait_for(TITLE)  # drawn again from nothing
    k.wait_at(7, 32, "typed")
    k.type("!")
    k.wait_at(7, 32, "typed!")
    k.keys("Escape")
    assert k.wait_exit() == 0


def test_a_terminal_too_small_gets_a_notice_until_it_is_large_enough(k):
    start(k)
    k.type("kept")
    k.wait_at(7, 32, "kept")
    k.resize(60, 20)
    screen = k.wait_for("Esc, Ctrl+C or q ends kaven")
    assert TITLE not in screen
    # At 60 columns every line of the notice stands whole on its own row.
    rows = [row.strip() for row in screen.split("\n")]
    assert "kaven needs a terminal of at least 80 x 25;" in rows, screen
    assert "this one is 60 x 20." in rows, screen
    # Other keys typed behind the notice do nothing: no text in the field,
    # no build, no end.
    k.type("lost")
    k.keys("Tab", "F1", "Enter")
    time.sleep(0.5)
    assert not os.path.exists(k.rc_file), "kaven ended behind the notice"
    assert "kaven needs a terminal" in k.text()
    k.resize(100, 30)
    k.wait_for(TITLE)
    k.wait_at(7, 32, "kept    ")
    assert "lost" not in k.text() and "Help file not found" not in k.text()
    assert "kaven needs" not in k.text()
    # kaven draws in the top left corner; the rest stays empty.
    assert k.at(1, 82, 19) == " " * 19 and k.row(26).strip() == ""
    k.keys("Escape")
    assert k.wait_exit() == 0


def test_the_notice_of_an_80_by_24_terminal_ends_kaven_on_esc_ctrl_c_or_q(k):
    for key in ("Escape", "C-c", "q"):
        with type(k)(k.kaven, rows=24) as run:
            start_small(run)
            assert "this one is 80 x 24." in run.text()
            run.keys(key)
            assert run.wait_exit() == 0, key
            assert_shell_back(run)
            assert "kaven needs" not in run.text()


def test_a_terminal_without_an_alternate_screen_is_cleared_on_the_way_out(k):
    for term, end in (("linux", "Escape"), ("vt100", "Escape"), ("linux", signal.SIGTERM)):
        with type(k)(k.kaven, term=term) as run:
            start(run)
            if end == "Escape":
                run.keys(end)
                assert run.wait_exit() == 0, term
            else:
                run.signal(end)
                assert run.wait_exit() == 128 + end, term
            # Nothing of kaven's screen is left; the shell starts at the top
            # (where it may say how kaven ended).
            screen = run.text()
            assert screen.replace("Terminated", "").strip() == "", (term, end, screen)
            x, y = run._tmux("display-message", "-p", "-t", "kaven",
                             "#{cursor_x} #{cursor_y}").split()
            assert int(y) <= 1, (term, end, x, y)


def start_small(k):
    k.program_dir()
    k.start(before=BEFORE)
    k.wait_for("Esc, Ctrl+C or q ends kaven")


def test_output_to_a_pipe_has_plain_line_ends_and_no_terminal_codes(k):
    k.program_dir()
    r = subprocess.run([k.kaven, "/X"], cwd=k.tmp, stdin=subprocess.DEVNULL,
                       capture_output=True, env=dict(os.environ, TERM="xterm-256color"))
    assert r.returncode == 50
    assert b"Invalid switch." in r.stdout, r.stdout
    assert b"\r" not in r.stdout and b"\x1b" not in r.stdout, r.stdout


if __name__ == "__main__":
    run_tests(globals())
