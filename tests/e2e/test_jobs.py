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


# The stand-in compiler: it notes its process id in running/, waits until
# as many compilers as the test asks for have done so, notes in saw/ how
# many it saw running (the note put there whole), says so and hangs.  The
# linker only hangs.
COMPILER = """#!/bin/sh
running=%(dir)s/running
echo "$1" > "$running/$$"
while [ "$(ls "$running" | wc -l)" -lt %(together)d ]; do sleep 0.02; done
ls "$running" | wc -l > "%(dir)s/$$" && mv "%(dir)s/$$" "%(dir)s/saw/$$"
echo "compiling $1"
exec sleep 619
"""


class HangingProject:
    """A program of modules built by the stand-in compiler, which hangs once
    `together` of them run at once; its data file is kaven's default one and
    HANG.LNK."""

    def __init__(self, k, modules, together):
        self.dir = os.path.join(k.tmp, "compilers")
        self.together = together
        program = k.program_dir()
        tools, source = os.path.join(k.tmp, "tools"), os.path.join(k.tmp, "src")
        for d in (tools, source, self.path("running"), self.path("saw")):
            os.makedirs(d)
        scripts = {"BC.EXE": COMPILER % {"dir": self.dir, "together": together},
                   "LINK.EXE": "#!/bin/sh\nexec sleep 619\n"}
        for name, script in scripts.items():
            with open(os.path.join(tools, name), "w") as f:
                f.write(script)
            os.chmod(os.path.join(tools, name), 0o755)
        with open(os.path.join(source, "HANG.MAK"), "w") as f:
            f.write("".join("M%d.BAS\r\n" % i for i in range(modules)))
        for i in range(modules):
            with open(os.path.join(source, "M%d.BAS" % i), "w") as f:
                f.write("PRINT %d\r\n" % i)
        # Relative to the directory kaven is started in: short whatever
        # the temporary directory's path.
        fields = ["tools", "tools", "src"] + [""] * 8 + ["HANG", ""]
        data = b"".join(v.encode().ljust(45) for v in fields)
        for name in ("linker.lnk", "HANG.LNK"):
            with open(os.path.join(program, name), "wb") as f:
                f.write(data)

    def path(self, name):
        return os.path.join(self.dir, name)

    def compilers(self):
        """The process ids of the compilers started so far."""
        return [int(p) for p in os.listdir(self.path("running"))]

    def all_saw(self):
        """Whether `together` compilers each saw `together` running, with no
        other compiler started."""
        saw = os.listdir(self.path("saw"))
        if len(saw) < self.together:
            return False
        for name in saw:
            with open(os.path.join(self.path("saw"), name)) as f:
                assert int(f.read()) == self.together, (name, self.together)
        assert len(self.compilers()) == self.together, self.compilers()
        return True

    def wait_running(self, k):
        # However long the machine takes to start them: the compilers tell
        # that they overlapped, not the clock.
        k.wait_until(self.all_saw, "%d compilers, each seeing the others running"
                     % self.together, timeout=120)

    def none_running(self):
        return not any(_alive(pid) for pid in self.compilers())


def _alive(pid):
    """Whether the process runs (a zombie has ended)."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except FileNotFoundError:
        return False


def test_ctrl_c_ends_every_running_compiler(k):
    # The terminal's Ctrl+C also ends the shell that waits for kaven's exit
    # code: the message and the compilers' end tell.
    # Unattended: four compilers at once, one Ctrl+C, the batch's message.
    with KavenTerm(k.kaven, build=k.build) as batch:
        project = HangingProject(batch, 6, together=4)
        batch.start(args=["/J", "4", "/C", "HANG"], cwd=batch.tmp)
        project.wait_running(batch)
        batch.keys("C-c")
        screen = batch.wait_for("Batch aborted by user")
        # Only the first module's output: the others were not its turn yet.
        assert screen.count("compiling ") == 1 and "M0.BAS" in screen, screen
        batch.wait_until(project.none_running, "every compiler to end")
        assert len(project.compilers()) == 4, "a module started after the interrupt"
    # On the main screen: the status line of the serial build.
    project = HangingProject(k, 6, together=3)
    k.start(args=["/J", "3"], cwd=k.tmp)
    k.wait_for(TITLE)
    k.keys("Tab")
    project.wait_running(k)
    k.keys("C-c")
    k.wait_at(25, 14, "User abort  - press any key")
    assert project.none_running()
    assert len(project.compilers()) == 3, "a module started after the interrupt"
    assert k.row(1).startswith("Module name: "), k.text()
    assert "compiling " in k.row(3), k.text()
    k.keys("x")
    k.wait_at(1, 22, TITLE)
    k.keys("Escape")
    k.wait_gone(TITLE)


if __name__ == "__main__":
    run_tests(globals())
