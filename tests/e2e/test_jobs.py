"""/J n in a real terminal with the demo project and kaven's sample tools:
the build with several compiles at once shows what the serial build shows,
in the same order, unattended and on the main screen."""

import glob
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from kaventerm import KavenTerm, run_tests  # noqa: E402
from test_build import TITLE, demo, setting, spoil  # noqa: E402


def fresh(d):
    """Every module needs compiling again: no object file, no program."""
    for path in glob.glob(os.path.join(d, "*.OBJ")) + glob.glob(os.path.join(d, "*.EXE")):
        os.remove(path)


def unattended(k, d, args):
    """An unattended build on the terminal: its final screen, its exit code,
    and its standard output when it goes to a file instead (all of it: on
    the terminal the link clears the screen)."""
    fresh(d)
    k.start(args=args, cwd=d)
    code = k.wait_exit(timeout=60)
    screen = k.text()
    fresh(d)
    log = os.path.join(k.tmp, "build.log")
    with KavenTerm(k.kaven, build=k.build) as logged:
        logged.start_shell("%s > %s; echo $? > %s" % (logged.command(args), log, logged.rc_file),
                           cwd=d)
        logged_code = logged.wait_exit(timeout=60)
    with open(log, "rb") as f:
        return screen, code, f.read().decode(errors="replace"), logged_code


def same_build(k, d, args):
    """The build with args against the serial one; the output of both."""
    with KavenTerm(k.kaven, build=k.build) as serial:
        want = unattended(serial, d, ["/C", "LINKER"])
    with KavenTerm(k.kaven, build=k.build) as jobs:
        got = unattended(jobs, d, args + ["/C", "LINKER"])
    assert got == want, "with %s:\n%s\nserial:\n%s" % (args, got, want)
    return got


def test_an_unattended_build_with_jobs_shows_what_the_serial_build_shows(k):
    d = demo(k)
    screen, code, log, _ = same_build(k, d, ["/J", "8"])
    assert code == 0, screen
    assert log.count("Module name: ") == 4, log
    assert os.path.exists(os.path.join(d, "DEMO.EXE"))
    # A failing module: the same output up to it, the same message and code.
    spoil(d, "GREET.BAS")
    screen, code, log, _ = same_build(k, d, ["/J", "8"])
    assert code == 50, screen
    assert "GREET.BAS" in log.split("Errors in ", 1)[1], log


def on_main_screen(k, d, args):
    """The screen when the status line tells of the failed build."""
    fresh(d)
    k.start(args=args, cwd=d)
    k.wait_for(TITLE)
    k.keys("Tab")
    module = (setting(d, 3) + "\\SQUARES.BAS").upper()
    k.wait_at(25, 14, (module + " has errors  - press any key")[:67])
    screen = k.text()
    k.keys("x")
    k.wait_at(1, 22, TITLE)
    k.keys("Escape")
    assert k.wait_exit() == 0
    return screen


def test_a_build_with_jobs_on_the_main_screen_shows_the_serial_screens(k):
    d = demo(k)
    spoil(d, "SQUARES.BAS")
    with KavenTerm(k.kaven, build=k.build) as serial:
        want = on_main_screen(serial, d, [])
    got = on_main_screen(k, d, ["/J", "4"])
    assert got == want, "with /J 4:\n%s\nserial:\n%s" % (got, want)
    assert "Module name: " in got.splitlines()[0], got
    assert "error: line refused" in got, got


def hanging_project(k, modules):
    """A program of modules whose compiler says so and then hangs; its data
    file is kaven's default one and HANG.LNK.  The pattern that finds the
    compilers' processes."""
    program = k.program_dir()
    tools, source = os.path.join(k.tmp, "tools"), os.path.join(k.tmp, "src")
    os.makedirs(tools)
    os.makedirs(source)
    for name in ("BC.EXE", "LINK.EXE"):
        with open(os.path.join(tools, name), "w") as f:
            f.write("#!/bin/sh\necho \"compiling $1\"\nexec sleep 619\n")
        os.chmod(os.path.join(tools, name), 0o755)
    with open(os.path.join(source, "HANG.MAK"), "w") as f:
        f.write("".join("M%d.BAS\r\n" % i for i in range(modules)))
    for i in range(modules):
        with open(os.path.join(source, "M%d.BAS" % i), "w") as f:
            f.write("PRINT %d\r\n" % i)
    fields = ["C:" + tools, "C:" + tools, "C:" + source] + [""] * 8 + ["HANG", ""]
    data = b"".join(v.encode().ljust(45) for v in fields)
    for name in ("linker.lnk", "HANG.LNK"):
        with open(os.path.join(program, name), "wb") as f:
            f.write(data)
    return "sleep 619"


def running(pattern):
    return subprocess.run(["pgrep", "-f", pattern], capture_output=True,
                          text=True).stdout.split()


def test_ctrl_c_ends_every_running_compiler(k):
    # The terminal's Ctrl+C also ends the shell that waits for kaven's exit
    # code: the message and the compilers' end tell.
    # Unattended: four compilers at once, one Ctrl+C, the batch's message.
    with KavenTerm(k.kaven, build=k.build) as batch:
        pattern = hanging_project(batch, 6)
        batch.start(args=["/J", "4", "/C", "HANG"], cwd=batch.tmp)
        batch.wait_until(lambda: len(running(pattern)) == 4, "four compilers at once")
        batch.keys("C-c")
        screen = batch.wait_for("Batch aborted by user")
        # Only the first module's output: the others were not its turn yet.
        assert screen.count("compiling ") == 1 and "M0.BAS" in screen, screen
        batch.wait_until(lambda: not running(pattern), "every compiler to end")
    # On the main screen: the status line of the serial build.
    pattern = hanging_project(k, 6)
    k.start(args=["/J", "3"], cwd=k.tmp)
    k.wait_for(TITLE)
    k.keys("Tab")
    k.wait_until(lambda: len(running(pattern)) == 3, "three compilers at once")
    k.keys("C-c")
    k.wait_at(25, 14, "User abort  - press any key")
    assert not running(pattern)
    assert k.row(1).startswith("Module name: "), k.text()
    assert "compiling " in k.row(3), k.text()
    k.keys("x")
    k.wait_at(1, 22, TITLE)
    k.keys("Escape")
    k.wait_gone(TITLE)


if __name__ == "__main__":
    run_tests(globals())
