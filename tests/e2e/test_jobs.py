"""/J n in a real terminal with the demo project and kaven's sample tools:
the build with several compiles at once shows what the serial build shows,
in the same order, unattended and on the main screen."""

import glob
import os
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


if __name__ == "__main__":
    run_tests(globals())
