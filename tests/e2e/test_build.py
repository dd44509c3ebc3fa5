"""Building in a real terminal with the demo project and kaven's sample
compiler and linker: a failed compile leaves the compiler's message on the
screen under the status line, a successful build ends kaven, and an
unattended build reports through its exit code."""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from kaventerm import parse_colours, run_tests  # noqa: E402

TITLE = "Morvath Version 1.22"
REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def demo(k):
    """Lays out the demo project in the terminal's directory and runs the
    kaven copied there, beside its data file; returns the directory."""
    d = os.path.join(k.tmp, "demo")
    subprocess.run([os.path.join(REPO, "scripts", "demo-setup"), d, k.build], check=True,
                   stdout=subprocess.DEVNULL)
    k.kaven = os.path.join(d, "kaven")
    return d


def setting(d, n):
    """Setting n (from 1) of the demo's data file, trimmed."""
    with open(os.path.join(d, "linker.lnk"), "rb") as f:
        return f.read()[(n - 1) * 45: n * 45].decode("ascii").strip()


def spoil(d, module):
    """Gives module a line that the sample compiler refuses."""
    with open(os.path.join(d, "SRC", module), "a", newline="") as f:
        f.write("! not a statement\r\n")


# The shell sets the terminal's title before kaven starts.
TITLED = "\033]2;shell title\007shell text before kaven"


def title(k):
    return k._tmux("display-message", "-p", "-t", "kaven", "#{pane_title}").strip()


def cursor(k):
    """The terminal's cursor as (column, row), both from 0."""
    x, y = k._tmux("display-message", "-p", "-t", "kaven", "#{cursor_x} #{cursor_y}").split()
    return int(x), int(y)


def test_a_failed_compile_is_told_under_the_compilers_output(k):
    d = demo(k)
    spoil(d, "GREET.BAS")
    k.start(cwd=d, before=TITLED)
    k.wait_for(TITLE)
    k.keys("Tab")
    module = (setting(d, 3) + "\\GREET.BAS").upper()  # SourcePath and the entry
    # The status line holds 67 characters from column 14.
    status = (module + " has errors  - press any key")[:67]
    k.wait_at(25, 14, status)
    screen = k.text()
    assert k.row(1).rstrip() == "Module name: " + module, screen
    assert k.row(2).strip() == "", screen
    assert k.row(3).startswith("BC.EXE - kaven's sample compiler"), screen
    assert "error: line refused" in screen, screen  # the compiler's own message
    assert TITLE not in screen
    # While the status line waits, the cursor stands where the compiler's
    # output ended, not where it began.
    rows = screen.split("\n")
    last = max(n for n, row in enumerate(rows[:24]) if row.strip())
    assert rows[last].startswith("1 error"), screen
    assert cursor(k) == (0, last + 1), (cursor(k), screen)
    # The screen was cleared to light grey on black, and the compiler wrote
    # in those colours.
    for n, cells in enumerate(parse_colours(k.colours())[:24]):
        assert len(cells) == 80 and {(fg, bg) for _, fg, bg in cells} == {(7, 0)}, (n, cells)
    # The terminal's title tells the module of how many, the second of four.
    assert title(k) == "kaven 2/4 GREET.BAS", title(k)
    k.keys("x")
    k.wait_at(1, 22, TITLE)
    assert title(k) == "shell title", title(k)
    assert "error: line refused" not in k.text()
    assert not os.path.exists(os.path.join(d, "linktemp"))
    k.keys("Escape")
    assert k.wait_exit() == 0
    # The shell's screen keeps the failed build's output; the status line
    # that asked for a key has gone, and the shell goes on from its row,
    # under the output rather than over it.
    screen = k.text()
    assert "error: line refused" in screen, screen
    assert "press any key" not in screen, screen
    assert cursor(k) == (0, 24), (cursor(k), screen)


def test_a_successful_build_ends_kaven_and_leaves_what_it_wrote_on_the_shells_screen(k):
    d = demo(k)
    k.start(cwd=d, before=TITLED)
    k.wait_for(TITLE)
    k.keys("Tab")
    assert k.wait_exit(timeout=30) == 0
    assert not k.on_alternate_screen()
    assert title(k) == "shell title", title(k)
    screen = k.text()
    assert TITLE not in screen
    # The last screen, the link's, stays on the shell's screen; every
    # module's screen before it went into the scrollback, under what the
    # shell had written before kaven.
    assert "LINK.EXE - kaven's sample linker" in screen, screen
    history = k.history()
    assert history.index("shell text before kaven") < history.index("Module name: "), history
    for module in ("DEMO", "GREET", "SQUARES", "BANNER"):
        assert "Module name: " + (setting(d, 3) + "\\" + module + ".BAS").upper() in history, module
    assert history.count("BC.EXE - kaven's sample compiler") == 4, history
    # Only the rows each screen used went into the scrollback, down to the
    # row the cursor stood on, so no two empty rows follow each other there.
    used = history[history.index("shell text before kaven"):
                   history.index("LINK.EXE - kaven's sample linker")]
    assert "\n\n\n" not in used, used
    # The shell goes on on the row after the linker's last line, not over it.
    rows = screen.split("\n")
    last = max(n for n, row in enumerate(rows) if row.strip())
    assert rows[last].startswith("Written: run file DEMO.EXE"), screen
    assert cursor(k) == (0, last + 1), (cursor(k), screen)
    assert os.path.exists(os.path.join(d, "DEMO.EXE"))
    assert not os.path.exists(os.path.join(d, "linktemp"))
    for module in ("DEMO", "GREET", "SQUARES", "BANNER"):
        assert os.path.exists(os.path.join(d, module + ".OBJ")), module


def test_without_an_alternate_screen_the_build_paints_over_kavens_own(k):
    with type(k)(k.kaven, k.build, term="linux") as run:
        d = demo(run)
        run.start(cwd=d)
        run.wait_for(TITLE)
        run.keys("Tab")
        assert run.wait_exit(timeout=30) == 0
        history = run.history()
        assert "Written: run file DEMO.EXE" in history, history
        assert TITLE not in history and "Path to BC.EXE" not in history, history


def test_an_unattended_build_ends_with_its_exit_code(k):
    d = demo(k)
    spoil(d, "SQUARES.BAS")
    k.start(args=["/C", "LINKER"], cwd=d, before=TITLED)
    assert k.wait_exit(timeout=30) == 50
    screen = k.wait_for("Errors in ")
    assert "SQUARES.BAS" in screen.split("Errors in ", 1)[1], screen
    assert title(k) == "shell title", title(k)


if __name__ == "__main__":
    run_tests(globals())
