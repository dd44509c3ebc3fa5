"""Unattended builds in a real terminal: kaven never takes the full screen,
the tools write on the terminal as they run, a compiler stopped with Ctrl+C
ends the batch, and the exit code tells how it went."""

import os
import shutil
import signal
import stat
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from kaventerm import run_tests  # noqa: E402

BEFORE = "shell text before kaven"
TITLE = "Morvath Version 1.22"


def data_file(compiler, source):
    """A data file image: the tools' directory, the sources' directory
    "src" (beside the current directory) and the source file."""
    fields = [""] * 13
    fields[0] = fields[1] = compiler
    fields[2] = "src"
    fields[11] = source
    fields[12] = "PROG"
    return "".join(f.ljust(45) for f in fields).encode("ascii")


def lay_out(k, compiler_script=None):
    """kaven in its own directory with PROJ.LNK; the work directory holds
    the sources and, in "tools", the sample compiler and linker, or a
    compiler of our own.  Gives the work directory."""
    program = k.program_dir()
    work = os.path.join(k.tmp, "work")
    tools = os.path.join(work, "tools")
    os.makedirs(os.path.join(work, "src"))
    os.makedirs(tools)
    samples = os.path.join(k.build, "samples")
    shutil.copy2(os.path.join(samples, "LINK.EXE"), tools)
    if compiler_script is None:
        shutil.copy2(os.path.join(samples, "BC.EXE"), tools)
    else:
        bc = os.path.join(tools, "BC.EXE")
        with open(bc, "w") as f:
            f.write(compiler_script)
        os.chmod(bc, os.stat(bc).st_mode | stat.S_IXUSR)
    with open(os.path.join(work, "src", "PROG.BAS"), "wb") as f:
        f.write(b'PRINT "HELLO"\r\n')
    with open(os.path.join(program, "PROJ.LNK"), "wb") as f:
        f.write(data_file("tools", "PROG"))
    return work


def build(k, args, last_text):
    """Runs a batch build to its end with exit code 0; gives the work
    directory and the screen once last_text shows."""
    work = lay_out(k)
    k.start(args=args, cwd=work)
    assert k.wait_exit(timeout=30) == 0
    return work, k.wait_for(last_text)


def test_a_batch_build_writes_on_the_terminal_and_ends_with_0(k):
    work, screen = build(k, ["/C", "PROJ"], "Written: run file PROG.EXE")
    # The screen was cleared for the linker, as for the compiler before it.
    assert screen.startswith("LINK.EXE - kaven's sample linker\n"), screen
    assert BEFORE not in screen and TITLE not in screen
    assert os.path.exists(os.path.join(work, "PROG.EXE"))
    modes = k.stty().split()
    assert "icanon" in modes and "echo" in modes, modes


def test_a_compile_only_batch_shows_the_module_and_the_compiler_under_it(k):
    work, screen = build(k, ["/CO", "PROJ"], "object file PROG.OBJ written")
    assert screen.startswith("Module name: SRC\\PROG.BAS\n\nBC.EXE - kaven's sample compiler\n"), screen
    assert not os.path.exists(os.path.join(work, "PROG.EXE"))


SLOW_COMPILER = """#!/bin/sh
echo $$ > "$(dirname "$0")/compiler-pid"
echo 'compiling, slowly'
exec sleep 60
"""


def start_slow_compile(k):
    work = lay_out(k, SLOW_COMPILER)
    k.start(args=["/C", "PROJ"], cwd=work)
    k.wait_for("compiling, slowly")
    return work


def test_ctrl_c_stops_the_compiler_only_and_kaven_tells_of_it(k):
    work = start_slow_compile(k)
    k.keys("C-c")
    screen = k.wait_for("Batch aborted by user")
    assert "compiling, slowly\n^C\n    KAVEN.EXE - Batch aborted by user\n" in screen, screen
    assert not os.path.exists(os.path.join(work, "PROG.EXE"))
    assert not os.path.exists(os.path.join(work, "linktemp"))


def test_a_compiler_ended_by_an_interrupt_gives_exit_code_50(k):
    # The interrupt goes to the compiler alone: the terminal's Ctrl+C would
    # also end the shell that waits for kaven's exit code.
    work = start_slow_compile(k)
    pid_file = os.path.join(work, "tools", "compiler-pid")
    pid = int(k.wait_until(lambda: os.path.exists(pid_file) and open(pid_file).read().strip(),
                           "the compiler's process id"))
    os.kill(pid, signal.SIGINT)
    assert k.wait_exit() == 50
    screen = k.wait_for("Batch aborted by user")
    assert "compiling, slowly\n\n    KAVEN.EXE - Batch aborted by user\n" in screen, screen


# A native compiler writes the host's own characters (UTF-8 here).
UTF8_COMPILER = """#!/bin/sh
printf 'caf\\303\\251 \\342\\200\\230x\\342\\200\\231\\n'
exit 1
"""


def test_a_native_compilers_output_through_a_pipe_of_its_own_stays_as_it_was(k):
    # With /J the compiler writes into a pipe of kaven's, which passes it on.
    work = lay_out(k, UTF8_COMPILER)
    log = os.path.join(work, "build.log")
    k.start_shell("%s; %s > %s" % (k.command(["/J", "2", "/C", "PROJ"]),
                                   k.command(["/J", "2", "/C", "PROJ"]), log), cwd=work)
    k.wait_for("Errors in SRC\\PROG.BAS")
    assert "caf\u00e9 \u2018x\u2019" in k.text(), k.text()
    k.wait_until(lambda: "Errors in" in open(log, encoding="utf-8").read(), "the log")
    with open(log, "rb") as f:
        assert b"caf\xc3\xa9 \xe2\x80\x98x\xe2\x80\x99\n" in f.read()


def test_refused_command_lines_leave_the_screen_as_it_was(k):
    lay_out(k)
    k.start(args=["/C", "PROJ", "/X"])
    assert k.wait_exit() == 50
    screen = k.wait_for("Invalid switch.")
    assert BEFORE + "\n\nInvalid switch.  Usage is KAVEN [/Q] [/L | /C | /CO datafile]" in screen, screen


def test_a_missing_data_file_is_told_and_ends_with_50(k):
    lay_out(k)
    k.start(args=["/co", "nope"])
    assert k.wait_exit() == 50
    screen = k.wait_for("Data file not found or disk error")
    assert BEFORE + "\n\nData file not found or disk error" in screen, screen


def ci_checkout(k):
    """A project's checkout as a CI job has it: the sample tools in tools/,
    the source in src/, and its data file in ci/ in lower case, none of it
    in kaven's own directory.  Gives the checkout."""
    work = lay_out(k)
    os.remove(os.path.join(os.path.dirname(k.kaven), "PROJ.LNK"))
    os.makedirs(os.path.join(work, "ci"))
    with open(os.path.join(work, "ci", "proj.lnk"), "wb") as f:
        f.write(data_file("tools", "PROG"))
    return work


def run_ci(k, work, *args):
    return subprocess.run([k.kaven] + list(args), cwd=work, capture_output=True, text=True,
                          stdin=subprocess.DEVNULL)


def test_a_ci_job_builds_from_the_data_file_in_its_checkout(k):
    work = ci_checkout(k)
    r = run_ci(k, work, "--data-dir", "ci", "/C", "PROJ")
    assert r.returncode == 0, r
    assert "Written: run file PROG.EXE" in r.stdout and "\x1b" not in r.stdout, r.stdout
    assert os.path.isfile(os.path.join(work, "PROG.EXE"))
    assert sorted(os.listdir(os.path.dirname(k.kaven))) == ["kaven"]
    # The same by an absolute path; without the option the data file is
    # looked for in kaven's own directory, as ever.
    r = run_ci(k, work, "/C", "PROJ", "--data-dir=" + os.path.join(work, "ci"))
    assert r.returncode == 0, r
    r = run_ci(k, work, "/C", "PROJ")
    assert r.returncode == 50 and "Data file not found" in r.stdout, r
    # A data file cut short is skipped, and standard error says why the
    # build then fails its first check.
    with open(os.path.join(work, "ci", "CUT.LNK"), "wb") as f:
        f.write(data_file("tools", "PROG")[:300])
    r = run_ci(k, work, "--data-dir", "ci", "/C", "CUT")
    assert r.returncode == 50 and r.stdout == "Could not locate BC.EXE\n", r
    assert r.stderr == ("kaven: %s has 300 bytes, none of the sizes of a data file kaven reads "
                        "(585, 540 or 408): its settings are not read\n"
                        % os.path.join(work, "ci", "CUT.LNK")), r.stderr
    # A directory that is not there is one line on standard error.
    r = run_ci(k, work, "--data-dir", "nowhere", "/C", "PROJ")
    assert (r.returncode, r.stdout) == (50, ""), r
    assert r.stderr == "kaven: --data-dir nowhere: no such directory\n", r.stderr


def test_c_without_a_data_file_opens_the_main_screen_and_tab_builds_as_a_batch(k):
    work = lay_out(k)
    k.start(args=["/C"], cwd=work)
    k.wait_at(1, 22, TITLE)
    k.keys("Tab")  # every setting is blank: BC.EXE is looked for here
    assert k.wait_exit() == 50
    screen = k.wait_for("Could not locate BC.EXE")
    assert TITLE not in screen and BEFORE in screen, screen


if __name__ == "__main__":
    run_tests(globals())
