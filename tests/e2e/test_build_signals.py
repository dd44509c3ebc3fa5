"""A build cut short by a signal: the tool that runs is ended with kaven,
nothing kaven made for it stays behind (linktemp), the terminal is as the
shell had it and the exit code is the signal's.  Every other signal that
ends a process restores the terminal too, and a tool that leaves the
alternate screen does not take kaven's screen with it."""

import os
import shlex
import signal
import stat
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from kaventerm import run_tests  # noqa: E402

BEFORE = "shell text before kaven"
TITLE = "Morvath Version 1.22"

# A tool that notes its process id, says it runs, and runs for a long time
# (in a child process of its own, as a real tool's helpers would).
SLOW_TOOL = """#!/bin/sh
sleep 600 &
echo $! > "$(dirname "$0")/helper.pid"
echo $$ > "$(dirname "$0")/%s.pid"
echo '%s at work'
wait
"""
QUICK_COMPILER = """#!/bin/sh
echo 'compiled' > PROG.OBJ
"""


def write_tool(path, script):
    with open(path, "w") as f:
        f.write(script)
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)


def data_file():
    fields = [""] * 13
    fields[0] = fields[1] = "tools"
    fields[2] = "src"
    fields[11] = fields[12] = "PROG"
    return "".join(f.ljust(45) for f in fields).encode("ascii")


def lay_out(k, compiler, linker):
    """kaven with PROJ.LNK (and linker.lnk, for the main screen); a work
    directory with the tools and the source.  Gives the work directory."""
    program = k.program_dir()
    work = os.path.join(k.tmp, "work")
    os.makedirs(os.path.join(work, "src"))
    os.makedirs(os.path.join(work, "tools"))
    write_tool(os.path.join(work, "tools", "BC.EXE"), compiler)
    write_tool(os.path.join(work, "tools", "LINK.EXE"), linker)
    with open(os.path.join(work, "src", "PROG.BAS"), "wb") as f:
        f.write(b"PRINT 1\r\n")
    for name in ("PROJ.LNK", "linker.lnk"):
        with open(os.path.join(program, name), "wb") as f:
            f.write(data_file())
    return work


def alive(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    # A zombie has ended too.
    with open("/proc/%d/stat" % pid) as f:
        return f.read().split(")")[-1].split()[0] != "Z"


def _text_of(path):
    return os.path.exists(path) and open(path).read().strip()


def tool_pid(k, work, tool):
    path = os.path.join(work, "tools", tool + ".pid")
    return int(k.wait_until(lambda: os.path.exists(path) and open(path).read().strip(),
                            "the process id of " + tool))


def assert_shell_back(k, after_build=False):
    """The shell's screen with the shell's modes.  A build shows its screens
    on the shell's screen, so after one what the shell had shown is in the
    scrollback above the build's output."""
    shown = k.history if after_build else k.text
    k.wait_until(lambda: BEFORE in shown(), "the shell's screen")
    assert TITLE not in k.text()
    assert not k.on_alternate_screen()
    modes = k.stty().split()
    for mode in ("echo", "icanon", "isig", "icrnl", "opost"):
        assert mode in modes, (mode, modes)


def test_sigterm_and_sighup_during_a_compile_or_the_link_end_the_tool_and_kaven(k):
    slow_compiler = SLOW_TOOL % ("BC", "compiler")
    slow_linker = SLOW_TOOL % ("LINK", "linker")
    cases = [
        (signal.SIGTERM, ["/C", "PROJ"], slow_compiler, slow_linker, "BC"),
        (signal.SIGHUP, ["/C", "PROJ"], QUICK_COMPILER, slow_linker, "LINK"),
        (signal.SIGTERM, [], QUICK_COMPILER, slow_linker, "LINK"),
        (signal.SIGHUP, [], slow_compiler, slow_linker, "BC"),
        # Any other signal that ends kaven from outside ends the tool too.
        (signal.SIGUSR1, ["/C", "PROJ"], slow_compiler, slow_linker, "BC"),
        (signal.SIGALRM, [], QUICK_COMPILER, slow_linker, "LINK"),
    ]
    for sig, args, compiler, linker, tool in cases:
        with type(k)(k.kaven) as run:
            work = lay_out(run, compiler, linker)
            run.start(args=args, cwd=work, before=BEFORE)
            if not args:
                run.wait_for(TITLE)
                run.keys("Tab")
            pid = tool_pid(run, work, tool)
            helper = tool_pid(run, work, "helper")
            run.wait_for("at work")
            if tool == "LINK":
                assert os.path.exists(os.path.join(work, "linktemp"))
            run.signal(sig)
            assert run.wait_exit() == 128 + sig, (sig, args, tool)
            run.wait_until(lambda: not alive(pid), "the tool to end")
            # kaven shares the shell's process group here, for Ctrl+C to
            # reach the tool: only the tool itself gets the signal.
            os.kill(helper, signal.SIGKILL)
            assert not os.path.exists(os.path.join(work, "linktemp")), (sig, args, tool)
            assert not os.path.exists(os.path.join(work, "PROG.EXE"))
            if not args:
                assert_shell_back(run, after_build=True)


# A linker that SIGTERM and SIGHUP do not end.
DEAF_LINKER = """#!/bin/sh
trap '' TERM HUP
echo $$ > "$(dirname "$0")/LINK.pid"
echo 'linker at work'
while :; do sleep 0.05; done
"""
# A linker that stops itself; once continued it takes SIGTERM and SIGHUP.
STOPPED_LINKER = """#!/bin/sh
tools=$(dirname "$0")
trap 'echo continued > "$tools/continued"; exit 1' TERM HUP
echo $$ > "$tools/LINK.pid"
echo 'linker at work'
kill -STOP $$
exit 0
"""


def state_of(pid):
    with open("/proc/%d/stat" % pid) as f:
        return f.read().split(")")[-1].split()[0]


def test_a_tool_that_ignores_the_signal_or_is_stopped_does_not_keep_kaven(k):
    """SIGTERM or SIGHUP: a stopped tool is continued and takes the signal;
    one that ignores it is killed after the grace.  kaven then ends with the
    signal, linktemp deleted."""
    for sig, linker in ((signal.SIGTERM, DEAF_LINKER), (signal.SIGHUP, DEAF_LINKER),
                        (signal.SIGTERM, STOPPED_LINKER), (signal.SIGHUP, STOPPED_LINKER)):
        with type(k)(k.kaven) as run:
            work = lay_out(run, QUICK_COMPILER, linker)
            run.start(args=["/C", "PROJ"], cwd=work, before=BEFORE)
            pid = tool_pid(run, work, "LINK")
            run.wait_for("at work")
            if linker == STOPPED_LINKER:
                run.wait_until(lambda: state_of(pid) == "T", "the linker to stop")
            assert os.path.exists(os.path.join(work, "linktemp"))
            run.signal(sig)
            case = (sig, linker == STOPPED_LINKER)
            assert run.wait_exit() == 128 + sig, case
            run.wait_until(lambda: not alive(pid), "the linker to end")
            assert not os.path.exists(os.path.join(work, "linktemp")), case
            continued = os.path.exists(os.path.join(work, "tools", "continued"))
            assert continued == (linker == STOPPED_LINKER), case


def test_without_a_terminal_the_signal_reaches_what_the_tool_started_too(k):
    """A CI job (no terminal, kaven in a group it does not lead) and a job of
    its own (kaven leads its group): everything the tool started ends with
    SIGTERM or SIGHUP; an interrupt reaches the tool, which the terminal
    cannot reach there."""
    slow_compiler = SLOW_TOOL % ("BC", "compiler")
    for sig, own_session, expected in ((signal.SIGTERM, False, -signal.SIGTERM),
                                       (signal.SIGHUP, False, -signal.SIGHUP),
                                       (signal.SIGTERM, True, -signal.SIGTERM),
                                       # kaven received the interrupt: it ends by it.
                                       (signal.SIGINT, False, -signal.SIGINT),
                                       (signal.SIGINT, True, -signal.SIGINT)):
        with type(k)(k.kaven) as run:
            work = lay_out(run, slow_compiler, QUICK_COMPILER)
            log = os.path.join(run.tmp, "log")
            with open(log, "wb") as out:
                kaven = subprocess.Popen([run.kaven, "/C", "PROJ"], cwd=work,
                                         stdin=subprocess.DEVNULL, stdout=out, stderr=out,
                                         start_new_session=own_session)
            try:
                pid = tool_pid(run, work, "BC")
                helper = tool_pid(run, work, "helper")
                kaven.send_signal(sig)
                kaven.wait(timeout=10)
            finally:
                if kaven.poll() is None:
                    kaven.kill()
            case = (sig, own_session)
            assert kaven.returncode == expected, (case, kaven.returncode)
            run.wait_until(lambda: not alive(pid), "the tool to end")
            assert not os.path.exists(os.path.join(work, "linktemp")), case
            assert not os.path.exists(os.path.join(work, "PROG.EXE")), case
            if sig == signal.SIGINT:
                # A shell script's background job ignores interrupts.
                os.kill(helper, signal.SIGKILL)
                with open(log, "rb") as f:
                    assert b"Batch aborted by user" in f.read()
            else:
                run.wait_until(lambda: not alive(helper), "what the tool started to end")


# A compiler that takes an interrupt and goes on to compile all the same.
GOING_ON_COMPILER = """#!/bin/sh
tools=$(dirname "$0")
trap 'echo interrupted > "$tools/interrupted"' INT
echo $$ > "$tools/BC.pid"
echo 'compiler at work'
while [ ! -e "$tools/release" ]; do sleep 0.05; done
echo 'compiled' > PROG.OBJ
"""
LINKER = "#!/bin/sh\necho linked > PROG.EXE\n"


def test_an_interrupt_of_kaven_in_a_script_ends_it_by_sigint_and_nothing_links(k):
    """kaven /C in a bash script.  Ctrl+C stops the build and the script,
    also when the compiler goes on to its end; an interrupt sent to kaven
    alone reaches the compiler, stops the build and ends kaven by SIGINT
    (130 for the script); a compiler ended by an interrupt kaven never had
    is the failure of exit code 50."""
    q = shlex.quote
    slow_compiler = SLOW_TOOL % ("BC", "compiler")
    for how, compiler, expected in (("Ctrl+C", GOING_ON_COMPILER, None),
                                    ("kill -INT kaven", GOING_ON_COMPILER, 128 + signal.SIGINT),
                                    ("kill -INT the compiler", slow_compiler, 50)):
        with type(k)(k.kaven) as run:
            work = lay_out(run, compiler, LINKER)
            files = {name: os.path.join(run.tmp, name) for name in ("bash.pid", "rc", "went-on")}
            kaven = "echo $$ > %s; exec %s" % (q(run.pid_file), run.command(["/C", "PROJ"]))
            script = "echo $$ > %s; sh -c %s; echo $? > %s; echo > %s" % (
                q(files["bash.pid"]), q(kaven), q(files["rc"]), q(files["went-on"]))
            run.start_shell("bash -c %s" % q(script), cwd=work)
            tool = tool_pid(run, work, "BC")
            run.wait_for("at work")
            if how == "Ctrl+C":
                run.keys("C-c")
            elif how == "kill -INT kaven":
                run.signal(signal.SIGINT)
            else:
                os.kill(tool, signal.SIGINT)
            if compiler == GOING_ON_COMPILER:
                run.wait_until(lambda: os.path.exists(os.path.join(work, "tools", "interrupted")),
                               "the compiler to have the interrupt")
                open(os.path.join(work, "tools", "release"), "w").close()
            bash = int(run.wait_until(lambda: _text_of(files["bash.pid"]), "the script's id"))
            run.wait_until(lambda: not alive(bash), "the script to end")
            run.wait_for("Batch aborted by user")
            assert not os.path.exists(os.path.join(work, "PROG.EXE")), how
            if expected is None:
                assert not os.path.exists(files["went-on"]), "the script went on"
            else:
                assert int(open(files["rc"]).read()) == expected, how
            if compiler == slow_compiler:
                os.kill(tool_pid(run, work, "helper"), signal.SIGKILL)


def second_build_waits(k, work, first_args, log, seen_while_waiting):
    """Starts kaven with first_args unattended in work and, once its tool has
    written log, a second build with Tab on the main screen, which waits for
    the first.  seen_while_waiting(text of log) checks what the first one's
    tool did meanwhile; then the tool is let go and the first build ends
    well."""
    with open(os.path.join(k.tmp, "first.out"), "wb") as out:
        first = subprocess.Popen([k.kaven] + first_args, cwd=work, stdin=subprocess.DEVNULL,
                                 stdout=out, stderr=out)
    try:
        k.wait_until(lambda: os.path.exists(log), "the first build's tool")
        k.start(cwd=work, before=BEFORE)
        k.wait_for(TITLE)
        k.keys("Tab")
        k.wait_for("Waiting for another build in this directory to end")
        with open(log) as f:
            seen_while_waiting(f.read())
        open(os.path.join(work, "tools", "release"), "w").close()
        assert first.wait(timeout=10) == 0
    finally:
        if first.poll() is None:
            first.kill()


def test_a_second_build_in_the_directory_waits_for_the_first_ones_link(k):
    linker = """#!/bin/sh
tools=$(dirname "$0")
{ echo "linking:"; cat "${1#@}"; } >> "$tools/linked.log"
echo 'linker at work'
while [ ! -e "$tools/release" ]; do sleep 0.05; done
echo "done" >> "$tools/linked.log"
"""
    work = lay_out(k, QUICK_COMPILER, linker)
    program = os.path.dirname(k.kaven)
    fields = data_file().decode("ascii")
    with open(os.path.join(program, "FIRST.LNK"), "wb") as f:
        f.write((fields[:12 * 45] + "FIRST.EXE".ljust(45)).encode("ascii"))
    with open(os.path.join(program, "linker.lnk"), "wb") as f:
        f.write((fields[:12 * 45] + "SECOND.EXE".ljust(45)).encode("ascii"))
    log = os.path.join(work, "tools", "linked.log")

    def first_link_only(text):
        assert "SECOND.EXE" not in text

    second_build_waits(k, work, ["/C", "FIRST"], log, first_link_only)
    assert k.wait_exit() == 0  # the second link went well: kaven ends
    with open(log) as f:
        text = f.read()
    assert text.index("FIRST.EXE") < text.index("done") < text.index("SECOND.EXE"), text
    assert text.count("done") == 2, text
    assert not os.path.exists(os.path.join(work, "linktemp"))


def test_a_compile_only_build_keeps_a_second_build_waiting_which_then_decides_anew(k):
    """A /CO build holds the directory while it compiles.  The build that
    waited for it decides what to compile only then: what the first one
    compiled meanwhile it does not compile again."""
    compiler = """#!/bin/sh
tools=$(dirname "$0")
echo "$1" >> "$tools/compiled.log"
while [ ! -e "$tools/release" ]; do sleep 0.05; done
echo 'compiled' > PROG.OBJ
"""
    work = lay_out(k, compiler, "#!/bin/sh\necho linked > PROG.EXE\n")
    log = os.path.join(work, "tools", "compiled.log")

    def first_compile_only(text):
        assert text.count("\n") == 1

    second_build_waits(k, work, ["/CO", "PROJ"], log, first_compile_only)
    assert k.wait_exit() == 0
    assert os.path.exists(os.path.join(work, "PROG.EXE"))
    try:
        marked = "user.kaven.archive" in os.listxattr(os.path.join(work, "src", "PROG.BAS"))
    except OSError:
        marked = False  # no extended attributes here: every build compiles
    with open(log) as f:
        assert f.read().count("\n") == (1 if marked else 2)
    assert not os.path.exists(os.path.join(work, "linktemp"))


# Every signal whose default action ends the process, beyond TERM, HUP, INT,
# QUIT and the faults, which the other tests send.
ENDING = ["SIGUSR1", "SIGUSR2", "SIGALRM", "SIGPIPE", "SIGXCPU", "SIGXFSZ", "SIGVTALRM",
          "SIGPROF", "SIGTRAP", "SIGSYS", "SIGIO", "SIGPWR", "SIGSTKFLT"]


def test_every_signal_that_ends_kaven_leaves_the_terminal_as_the_shell_had_it(k):
    for name in ENDING:
        sig = getattr(signal, name)
        with type(k)(k.kaven) as run:
            run.program_dir()
            run.start(before=BEFORE)
            run.wait_for(TITLE)
            run.signal(sig)
            assert run.wait_exit() == 128 + sig, name
            assert_shell_back(run)


def test_a_compiler_that_leaves_the_alternate_screen_leaves_kavens_screen_in_place(k):
    compiler = """#!/bin/sh
printf '\\033[?1049l'
echo 'compiler on the shell screen'
exit 1
"""
    work = lay_out(k, compiler, QUICK_COMPILER)
    k.start(cwd=work, before=BEFORE)
    k.wait_for(TITLE)
    k.keys("Tab")
    k.wait_for("press any key")
    # The build's screen is the shell's: the status line stands under what
    # the compiler wrote there, and a key brings kaven's own screen back.
    assert "compiler on the shell screen" in k.text()
    assert not k.on_alternate_screen()
    k.keys("Enter")
    k.wait_for(TITLE)
    assert k.on_alternate_screen()
    k.keys("Escape")
    assert k.wait_exit() == 0
    assert_shell_back(k, after_build=True)


def test_help_and_version_to_an_unwritable_output_fail_with_a_message(k):
    for switch in ("--help", "--version"):
        with open("/dev/full", "w") as full:
            r = subprocess.run([k.kaven, switch], stdout=full, stderr=subprocess.PIPE, text=True)
        assert r.returncode == 1, switch
        assert "standard output" in r.stderr, r.stderr
        ok = subprocess.run([k.kaven, switch], capture_output=True, text=True)
        assert ok.returncode == 0 and ok.stdout and not ok.stderr, switch


def test_without_a_terminal_the_main_screen_is_refused_in_one_line(k):
    program = k.program_dir()
    for args in ([], ["/C"], ["/Q"]):
        r = subprocess.run([k.kaven] + args, stdin=subprocess.DEVNULL, capture_output=True,
                           cwd=k.tmp)
        assert r.returncode == 50, args
        assert r.stdout == b"", r.stdout
        assert r.stderr.count(b"\n") == 1 and b"terminal" in r.stderr, r.stderr
        assert sorted(os.listdir(program)) == ["kaven"], os.listdir(program)
    # A batch build and a refused command line are as they were.
    r = subprocess.run([k.kaven, "/C", "NOSUCH"], stdin=subprocess.DEVNULL, capture_output=True)
    assert r.returncode == 50 and b"Data file not found" in r.stdout and r.stderr == b"", r
    r = subprocess.run([k.kaven, "/X"], stdin=subprocess.DEVNULL, capture_output=True)
    assert r.returncode == 50 and b"Invalid switch" in r.stdout and r.stderr == b"", r


if __name__ == "__main__":
    run_tests(globals())
