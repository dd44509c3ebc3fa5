"""Builds with DOS tools in a real terminal: the DOS stand-ins BC.EXE and
LINK.EXE (tools/dos) run through DOSBox, unattended and at the main screen,
with their output on kaven's screen and, in the locale's characters, in a
pipe, their exit codes judged, Ctrl+C
breaking off a compiler that hangs and SIGTERM ending a batch build; and
the same from ~/Documents/my-game, whose names DOS cannot hold."""

import glob
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from kaventerm import run_tests  # noqa: E402

DOSBOX_RUN = 30.0  # seconds a wait lasts while DOS programs run


class Project:
    """A program of two modules, MAIN.BAS and UTIL.BAS listed in MAIN.MAK,
    with the DOS tools, in a directory whose every component DOS can name;
    PROJ.LNK in kaven's own directory names it."""

    def __init__(self, k, util_source, long_names=False):
        self.root = tempfile.mkdtemp(prefix="", dir="/tmp")  # eight characters
        self.top = self.root
        if long_names:  # as ~/Documents/my-game, in a settings field of 45
            self.root = os.path.join(self.root, "Documents", "my-game")
            os.makedirs(self.root)
        self.dos = "C:" + self.root.replace("/", "\\")
        for name in ("TOOLS", "SRC", "WORK"):
            os.mkdir(self.path(name))
        for tool in ("BC.EXE", "LINK.EXE"):
            built = os.path.join(k.build or "", "dos", tool)
            assert os.path.exists(built), (
                "no %s: the DOS test programs are built with nasm (tools/dos)" % built)
            shutil.copy(built, self.path("TOOLS"))
        self.write("SRC/MAIN.BAS", "SAY main compiled\r\n")
        self.write("SRC/UTIL.BAS", util_source)
        self.write("SRC/MAIN.MAK", "MAIN.BAS\r\nUTIL.BAS\r\n")
        tools = self.dos + "\\TOOLS"
        settings = [tools, tools, self.dos + "\\SRC", "", "", "/O", "/EX", "", "", "", "",
                    "MAIN", "MAIN.EXE"]
        data = b"".join(s.encode().ljust(45, b" ") for s in settings)
        self.data = os.path.join(k.program_dir(), "PROJ.LNK")
        with open(self.data, "wb") as f:
            f.write(data)

    def path(self, name):
        return os.path.join(self.root, name)

    def write(self, name, text):
        with open(self.path(name), "w", newline="") as f:
            f.write(text)

    def read(self, name):
        with open(self.path(name), newline="") as f:
            return f.read()

    def module(self, name):
        return (self.dos + "\\SRC\\" + name).upper()

    def remove(self):
        shutil.rmtree(self.top, ignore_errors=True)


def with_project(util_source, body, long_names=False):
    def test(k):
        p = Project(k, util_source, long_names)
        try:
            body(k, p)
        finally:
            p.remove()
    return test


def batch_build_succeeds(k, p):
    k.start(["/C", "PROJ"], cwd=p.path("WORK"))
    assert k.wait_exit(DOSBOX_RUN) == 0
    # The linker's screen was cleared before it ran; its run file lists
    # the objects the compiler wrote into the current directory.
    assert p.read("WORK/MAIN.EXE") == "MAIN.OBJ\r\nUTIL.OBJ\r\n"
    assert not os.path.exists(p.path("WORK/linktemp"))


def batch_build_fails_on_the_compilers_exit_code(k, p):
    k.start(["/C", "PROJ"], cwd=p.path("WORK"))
    assert k.wait_exit(DOSBOX_RUN) == 50
    lines = [line.rstrip() for line in k.text().split("\n")]
    error = "UTIL.BAS(1) : error 7: Syntax error"
    assert error in lines, lines
    at = lines.index(error)
    assert lines[at + 1: at + 3] == ["", "Errors in " + p.module("UTIL.BAS")], lines
    assert os.path.exists(p.path("WORK/MAIN.OBJ"))
    assert not os.path.exists(p.path("WORK/UTIL.OBJ"))
    assert not os.path.exists(p.path("WORK/MAIN.EXE"))


def compiler_message_stays_under_the_status_line(k, p):
    k.start(["/L", "PROJ"], cwd=p.path("WORK"))
    k.wait_for("Morvath Version")
    k.keys("Tab")
    status = p.module("UTIL.BAS") + " has errors  - press any key"
    k.wait_at(25, 14, status, DOSBOX_RUN)
    assert k.row(1).strip() == "Module name: " + p.module("UTIL.BAS")
    assert k.row(2).strip() == ""
    assert k.row(3).strip() == "UTIL.BAS(1) : error 7: Syntax error"
    k.keys("Escape")
    k.wait_for("Morvath Version")


def ctrl_c_breaks_off_a_hanging_compiler(k, p):
    k.start(["/L", "PROJ"], cwd=p.path("WORK"))
    k.wait_for("Morvath Version")
    k.keys("Tab")
    k.wait_for("Module name: " + p.module("UTIL.BAS"), DOSBOX_RUN)
    # The compiler has written its line (DOSBox holds it in a buffer) once
    # its mark is there: it hangs then.
    k.wait_until(lambda: os.path.exists(p.path("WORK/HANGING")), "the compiler's mark",
                 DOSBOX_RUN)
    k.keys("C-c")
    k.wait_at(25, 14, "User abort  - press any key", DOSBOX_RUN)
    # What it wrote before the interrupt, after the terminal's echo of it.
    assert k.row(3).rstrip().endswith("still going"), k.text()
    k.keys("Escape")
    k.wait_for("Morvath Version")


def build_from_my_game_shows_each_module_as_it_starts(k, p):
    # The second module prints slowly: its screen shows while it compiles,
    # the first module's screen was there before it.
    k.start(["/L", "PROJ"], cwd=p.path("WORK"))
    k.wait_for("Morvath Version")
    k.keys("Tab")
    k.wait_at(1, 1, "Module name: " + p.module("UTIL.BAS"), DOSBOX_RUN)
    assert not os.path.exists(p.path("WORK/MAIN.EXE")), "the link waits for the compiles"
    assert k.wait_exit(DOSBOX_RUN) == 0
    assert p.read("WORK/MAIN.EXE") == "MAIN.OBJ\r\nUTIL.OBJ\r\n"


def failing_module_from_my_game_stays_on_screen(k, p):
    k.start(["/L", "PROJ"], cwd=p.path("WORK"))
    k.wait_for("Morvath Version")
    k.keys("Tab")
    k.wait_at(25, 14, p.module("UTIL.BAS")[:40], DOSBOX_RUN)
    assert k.row(1).strip() == "Module name: " + p.module("UTIL.BAS")
    assert k.row(3).rstrip() == "util line 1", k.text()
    assert k.row(4).rstrip() == "BC: error: Syntax error in line 2", k.text()
    assert os.path.exists(p.path("WORK/MAIN.OBJ"))
    assert not os.path.exists(p.path("WORK/UTIL.OBJ"))
    k.keys("Escape")
    k.wait_for("Morvath Version")


def refused_library_path_names_the_setting(k, p):
    with open(p.data, "rb") as f:
        settings = f.read()
    # The library path has two dots: DOS cannot name it.
    path = (p.dos + "\\lib.a.b").encode().ljust(45, b" ")
    os.makedirs(p.path("lib.a.b"))
    libraries = b"EXTRA.LIB".ljust(45, b" ")
    with open(p.data, "wb") as f:
        f.write(settings[:3 * 45] + path + settings[4 * 45:8 * 45] + libraries + settings[9 * 45:])
    k.start(["/C", "PROJ"], cwd=p.path("WORK"))
    assert k.wait_exit(DOSBOX_RUN) == 50
    text = " ".join(line.strip() for line in k.text().split("\n"))
    assert "set the path to library files or the libraries to link with" in text, text
    assert os.path.exists(p.path("WORK/UTIL.OBJ")), "the compiles ran"
    assert not os.path.exists(p.path("WORK/MAIN.EXE"))
    assert not os.path.exists(p.path("WORK/linktemp"))


def sigterm_ends_a_batch_build_and_its_dosbox(k, p):
    k.start(["/C", "PROJ"], cwd=p.path("WORK"), env={"TMPDIR": p.root})
    k.wait_until(lambda: glob.glob(p.path("kaven-dos-*/O1.TXT")), "the compiler to start", DOSBOX_RUN)
    k.signal(signal.SIGTERM)
    assert k.wait_exit(DOSBOX_RUN) == 128 + signal.SIGTERM
    k.wait_until(lambda: not glob.glob(p.path("kaven-dos-*")), "the private directory to go", 10)
    # DOSBox ended because kaven passed the signal on: that is no failure to
    # run the compiler, and nothing says it is.
    assert "Cannot run" not in k.text(), k.text()


def dosbox_of(directory):
    """The process id of the DOSBox that runs on a configuration in the
    private directory, or None."""
    for entry in os.listdir("/proc"):
        try:
            with open("/proc/%s/cmdline" % entry, "rb") as f:
                words = f.read().split(b"\0")
        except OSError:
            continue
        if b"-conf" in words and any(w.startswith(directory.encode() + b"/") for w in words):
            return int(entry)
    return None


def processor_ticks(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime, stime


def gone(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] == "Z"
    except OSError:
        return True


def waiting_session(k, p, switches=()):
    """Starts kaven at its main screen and waits for the session it starts
    ahead to wait at its gate: its private directory and its DOSBox."""
    k.start(list(switches) + ["/L", "PROJ"], cwd=p.path("WORK"), env={"TMPDIR": p.root})
    k.wait_for("Morvath Version")
    k.wait_until(lambda: glob.glob(p.path("kaven-dos-*/R0.TXT")), "the session to be ready",
                 DOSBOX_RUN)
    directories = glob.glob(p.path("kaven-dos-*"))
    assert len(directories) == 1, directories
    pid = dosbox_of(directories[0])
    assert pid is not None
    return directories[0], pid


def tab_builds_in_the_session_started_ahead(k, p):
    directory, dosbox = waiting_session(k, p)
    # Blocked at its gate: no processor while the main screen waits.
    k.wait_until(lambda: "pipe" in open("/proc/%d/wchan" % dosbox).read(),
                 "DOSBox to block on its gate")
    ticks = processor_ticks(dosbox)
    time.sleep(0.5)
    assert processor_ticks(dosbox) - ticks <= 1
    k.keys("Tab")
    # UTIL.BAS compiles slowly: the build is seen running in that session.
    k.wait_until(lambda: os.path.exists(os.path.join(directory, "O1.TXT")),
                 "the second module to start in the session that waited", DOSBOX_RUN)
    assert glob.glob(p.path("kaven-dos-*")) == [directory]
    assert k.wait_exit(DOSBOX_RUN) == 0
    assert p.read("WORK/MAIN.EXE") == "MAIN.OBJ\r\nUTIL.OBJ\r\n"
    assert gone(dosbox)
    assert not glob.glob(p.path("kaven-dos-*"))


def tab_at_two_jobs_takes_the_waiting_session_and_starts_another(k, p):
    directory, _ = waiting_session(k, p, ["/J", "2"])
    k.keys("Tab")
    # The slow module keeps the build going while the second session is seen.
    k.wait_until(lambda: os.path.exists(os.path.join(directory, "R1.TXT")),
                 "a second session beside the one that waited", DOSBOX_RUN)
    assert k.wait_exit(DOSBOX_RUN) == 0
    assert p.read("WORK/MAIN.EXE") == "MAIN.OBJ\r\nUTIL.OBJ\r\n"
    assert not glob.glob(p.path("kaven-dos-*"))


def the_session_started_ahead_ends_with_kaven(k, p):
    # Esc, a signal that ends kaven, or SIGKILL (its parent-death signal;
    # its directory is then left for the next DOS run to remove).
    for end in ("Escape", signal.SIGTERM, signal.SIGHUP, signal.SIGKILL):
        directory, dosbox = waiting_session(k, p)
        if end == "Escape":
            k.keys("Escape")
        else:
            k.signal(end)
        k.wait_until(lambda: gone(dosbox), "DOSBox to end with kaven (%s)" % end)
        left = glob.glob(p.path("kaven-dos-*"))
        assert left == ([directory] if end == signal.SIGKILL else []), (end, left)
        k.stop()
    # A DOS build removes the directory of a kaven that is gone.
    k.start(["/C", "PROJ"], cwd=p.path("WORK"), env={"TMPDIR": p.root})
    assert k.wait_exit(DOSBOX_RUN) == 0
    assert not glob.glob(p.path("kaven-dos-*"))


def a_tmpdir_dos_cannot_name_holds_the_run(k, p):
    # A "%" (a batch file's variable) or a path too deep for DOS: the
    # private directory is a drive of its own, and DOS never names it.
    for tmpdir in ("with %1% in it", "d" * 40 + "/" + "e" * 24):
        root = p.path(tmpdir)
        os.makedirs(root)
        for made in glob.glob(p.path("WORK/*")):
            os.remove(made)
        k.start(["/C", "PROJ"], cwd=p.path("WORK"), env={"TMPDIR": root})
        assert k.wait_exit(DOSBOX_RUN) == 0, k.text()
        assert p.read("WORK/MAIN.EXE") == "MAIN.OBJ\r\nUTIL.OBJ\r\n"
        assert os.listdir(root) == []
        k.stop()


def sigterm_as_the_run_begins_leaves_nothing(k, p):
    # The signal comes once the private directory is there, while the run
    # names its many modules in DOS or as its session starts.
    names = ["M%d.BAS" % n for n in range(400)]
    for name in names:
        p.write("SRC/" + name, "SAY compiled\r\n")
    p.write("SRC/MAIN.MAK", "".join(name + "\r\n" for name in names))
    for _ in range(3):
        k.start(["/C", "PROJ"], cwd=p.path("WORK"), env={"TMPDIR": p.root})
        k.wait_until(lambda: glob.glob(p.path("kaven-dos-*")), "the private directory",
                     DOSBOX_RUN, poll=0.001)
        k.signal(signal.SIGTERM)
        assert k.wait_exit(DOSBOX_RUN) == 128 + signal.SIGTERM
        assert not glob.glob(p.path("kaven-dos-*"))
        assert not os.path.exists(p.path("WORK/linktemp"))
        k.stop()


def long_output_stays_in_the_scrollback(k, p):
    k.start(["/L", "PROJ"], cwd=p.path("WORK"))
    k.wait_for("Morvath Version")
    k.keys("Tab")
    assert k.wait_exit(DOSBOX_RUN) == 0
    assert not k.on_alternate_screen()
    # Forty lines of one module: more than a screen, every one of them in
    # the terminal's scrollback, in order, after kaven has ended.
    history = [line.rstrip() for line in k.history().split("\n")]
    said = [line for line in history if line.startswith("util line ")]
    assert said == ["util line %d" % n for n in range(1, 41)], history
    assert p.read("WORK/MAIN.EXE") == "MAIN.OBJ\r\nUTIL.OBJ\r\n"


def output_in_a_pipe_follows_the_locale(k, p):
    # The compiler writes code page 437: a frame and an accented letter.
    with open(p.path("SRC/UTIL.BAS"), "wb") as f:
        f.write(b"SAY \xC9\xCD\xBB caf\x82\r\n")
    for locale, said in (("C.UTF-8", "\u2554\u2550\u2557 caf\u00e9\n".encode()),
                         ("C", b"\xC9\xCD\xBB caf\x82\n")):
        for obj in glob.glob(p.path("WORK/*.OBJ")):
            os.remove(obj)
        env = dict(os.environ, LANG=locale, LC_ALL=locale)
        r = subprocess.run([k.kaven, "/CO", "PROJ"], cwd=p.path("WORK"), env=env,
                           stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, timeout=DOSBOX_RUN)
        assert r.returncode == 0, (locale, r.stdout, r.stderr)
        assert b"Module name: " + p.module("UTIL.BAS").encode() + b"\n\n" + said in r.stdout, (
            locale, r.stdout)


test_batch_build_succeeds = with_project("SAY util compiled\r\n", batch_build_succeeds)
test_build_from_my_game_shows_each_module_as_it_starts = with_project(
    "SLOW 40\r\n", build_from_my_game_shows_each_module_as_it_starts, long_names=True)
test_failing_module_from_my_game_stays_on_screen = with_project(
    "SAY util line 1\r\nERROR Syntax error in line 2\r\n",
    failing_module_from_my_game_stays_on_screen, long_names=True)
test_refused_library_path_names_the_setting = with_project(
    "SAY util compiled\r\n", refused_library_path_names_the_setting, long_names=True)
test_sigterm_ends_a_batch_build_and_its_dosbox = with_project(
    "SAY still going\r\nHANG\r\n", sigterm_ends_a_batch_build_and_its_dosbox)
test_batch_build_fails_on_the_compilers_exit_code = with_project(
    "SAY UTIL.BAS(1) : error 7: Syntax error\r\nEXIT 3\r\n",
    batch_build_fails_on_the_compilers_exit_code)
test_compiler_message_stays_under_the_status_line = with_project(
    "SAY UTIL.BAS(1) : error 7: Syntax error\r\nEXIT 3\r\n",
    compiler_message_stays_under_the_status_line)
test_ctrl_c_breaks_off_a_hanging_compiler = with_project(
    "SAY still going\r\nMARK HANGING\r\nHANG\r\n", ctrl_c_breaks_off_a_hanging_compiler)

test_tab_builds_in_the_session_started_ahead = with_project(
    "SLOW 20\r\n", tab_builds_in_the_session_started_ahead)
test_tab_at_two_jobs_takes_the_waiting_session_and_starts_another = with_project(
    "SLOW 20\r\n", tab_at_two_jobs_takes_the_waiting_session_and_starts_another)
test_the_session_started_ahead_ends_with_kaven = with_project(
    "SAY util compiled\r\n", the_session_started_ahead_ends_with_kaven)
test_a_tmpdir_dos_cannot_name_holds_the_run = with_project(
    "SAY util compiled\r\n", a_tmpdir_dos_cannot_name_holds_the_run)
test_sigterm_as_the_run_begins_leaves_nothing = with_project(
    "SAY util compiled\r\n", sigterm_as_the_run_begins_leaves_nothing)

test_long_output_stays_in_the_scrollback = with_project(
    "".join("SAY util line %d\r\n" % n for n in range(1, 41)),
    long_output_stays_in_the_scrollback)
test_output_in_a_pipe_follows_the_locale = with_project(
    "SAY util compiled\r\n", output_in_a_pipe_follows_the_locale)

if __name__ == "__main__":
    run_tests(globals())
