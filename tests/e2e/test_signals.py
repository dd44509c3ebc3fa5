"""Signals, resizes and a killed child, each survived: the terminal left
sane or the screen drawn again, and no data file lost."""

import os
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from kaventerm import run_tests  # noqa: E402

TITLE = "Morvath Version 1.22"
BEFORE = "shell text before kaven"
FIELDS = 13


def data_file(**settings):
    """A 585-byte data file; settings by number."""
    return b"".join(settings.get("s%d" % n, "").encode().ljust(45) for n in range(1, FIELDS + 1))


def assert_shell_back(k, after_a_build=False):
    # A build leaves what it wrote on the shell's screen: the shell's own
    # text is then in the scrollback above it.
    shown = k.history if after_a_build else k.text
    k.wait_until(lambda: BEFORE in shown(), "the shell's screen")
    assert not k.on_alternate_screen()
    assert TITLE not in k.text()
    modes = k.stty().split()
    for mode in ("echo", "icanon", "isig", "icrnl", "opost"):
        assert mode in modes, (mode, modes)


def test_sigterm_and_sighup_in_a_pop_up_window_restore_the_terminal(k):
    for sig, key, shown in ((signal.SIGTERM, "F1", "Help file not found"),
                            (signal.SIGHUP, "F3", "Use the arrow keys to select the data file.")):
        with type(k)(k.kaven) as run:
            program = run.program_dir()
            with open(os.path.join(program, "KEEP.LNK"), "wb") as f:
                f.write(data_file(s12="keep.bas"))
            run.start(before=BEFORE)
            run.wait_for(TITLE)
            run.keys(key)
            run.wait_for(shown)
            run.signal(sig)
            assert run.wait_exit() == 128 + sig
            assert_shell_back(run)
            with open(os.path.join(program, "KEEP.LNK"), "rb") as f:
                assert f.read() == data_file(s12="keep.bas")


def test_a_resize_to_60_by_20_and_back_redraws_the_screen(k):
    k.program_dir()
    k.start(before=BEFORE)
    k.wait_for(TITLE)
    k.type("typed before")
    k.wait_at(7, 32, "typed before")
    k.resize(60, 20)
    k.wait_for("80 x 25")
    k.resize(80, 25)
    k.wait_for(TITLE)
    k.wait_at(7, 32, "typed before")
    assert "F1 Help" in k.row(25)
    k.type("+")
    k.wait_at(7, 32, "typed before+")
    k.keys("Escape")
    assert k.wait_exit() == 0


def test_a_compiler_killed_with_sigkill_is_a_failed_module(k):
    program = k.program_dir()
    tools = os.path.join(k.tmp, "tools")
    source = os.path.join(k.tmp, "src")
    os.makedirs(tools)
    os.makedirs(source)
    for name in ("BC.EXE", "LINK.EXE"):
        path = os.path.join(tools, name)
        with open(path, "w") as f:
            f.write("#!/bin/sh\necho hanging compiler at work\nexec sleep 617\n")
        os.chmod(path, 0o755)
    with open(os.path.join(source, "HANG.BAS"), "w") as f:
        f.write("PRINT 1\r\n")
    with open(os.path.join(program, "linker.lnk"), "wb") as f:
        # Relative to the directory kaven starts in: short wherever it is.
        f.write(data_file(s1="tools", s2="tools", s3="src", s12="HANG"))
    k.start(before=BEFORE, cwd=k.tmp)
    k.wait_for(TITLE)
    k.keys("Tab")
    k.wait_for("hanging compiler at work")
    sleeper = k.wait_until(lambda: subprocess.run(
        ["pgrep", "-f", "sleep 617"], capture_output=True, text=True).stdout.split(),
        "the compiler's process")
    for pid in sleeper:
        os.kill(int(pid), signal.SIGKILL)
    k.wait_for("has errors  - press any key")
    assert "hanging compiler at work" in k.text()
    k.keys("Enter")
    k.wait_for(TITLE)
    k.keys("Escape")
    assert k.wait_exit() == 0
    assert_shell_back(k, after_a_build=True)


if __name__ == "__main__":
    run_tests(globals())
