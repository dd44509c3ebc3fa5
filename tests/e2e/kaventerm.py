"""Runs kaven in a real terminal (a detached tmux session of 80 x 25) for
end-to-end tests: send keys, read the screen and its colours, wait for
texts, read the exit code and the terminal modes kaven left behind.

A test script holds functions named test_*, each taking a KavenTerm, and
ends with `run_tests(globals())`; it is run as

    python3 test_something.py --kaven PATH/kaven --build BUILD_DIR

Every session has its own tmux server and temporary directory, both
removed afterwards whatever happens.
"""

import argparse
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import time
import traceback

POLL = 0.05      # seconds between looks at the screen
TIMEOUT = 10.0   # how long a wait lasts before the test fails

# PC colour number -> ANSI colour number (blue and red, cyan and brown swap).
PC_TO_ANSI = [0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15]

_sessions = 0


class KavenTerm:
    def __init__(self, kaven, build=None, cols=80, rows=25, term="xterm-256color"):
        global _sessions
        _sessions += 1
        self.kaven = os.path.abspath(kaven)
        self.build = build
        self.cols, self.rows, self.term = cols, rows, term
        self.tmp = tempfile.mkdtemp(prefix="kaventerm-")
        self.socket = "kaventerm-%d-%d" % (os.getpid(), _sessions)
        self.rc_file = os.path.join(self.tmp, "exit-code")
        self.stty_file = os.path.join(self.tmp, "stty")
        self.bell_file = os.path.join(self.tmp, "bells")
        self.pid_file = os.path.join(self.tmp, "pid")
        self.started = False

    # -- set-up and tear-down ------------------------------------------------

    def program_dir(self):
        """Copies kaven into a directory of its own (its files live beside
        the executable, found through /proc/self/exe, so a symbolic link
        would not do) and runs that copy; returns the directory."""
        d = os.path.join(self.tmp, "program")
        os.makedirs(d, exist_ok=True)
        copy = os.path.join(d, "kaven")
        shutil.copy2(self.kaven, copy)
        self.kaven = copy
        return d

    def start(self, args=(), cwd=None, env=None, before="shell text before kaven"):
        """Starts kaven with args in a new terminal.  The shell first writes
        `before`, which must be visible again once kaven has ended; after
        kaven it notes the exit code and the terminal's modes."""
        q = shlex.quote
        script = "printf '%%s\\n' %s; sh -c %s; echo $? > %s; stty -a > %s 2>&1" % (
            q(before), q("echo $$ > %s; exec %s" % (q(self.pid_file), self.command(args))),
            q(self.rc_file), q(self.stty_file))
        return self.start_shell(script, cwd, env)

    def command(self, args=()):
        """kaven with args, quoted for the shell."""
        return " ".join(shlex.quote(a) for a in [self.kaven] + list(args))

    def start_shell(self, script, cwd=None, env=None):
        """Runs the shell script in a new terminal, in cwd (default: the
        session's temporary directory), with TERM and a UTF-8 locale."""
        q = shlex.quote
        variables = {"TERM": self.term, "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"}
        variables.update(env or {})
        command = "cd %s && env %s sh -c %s" % (
            q(cwd or self.tmp), " ".join(q("%s=%s" % kv) for kv in variables.items()),
            q(script + "; exec sleep 3600"))
        config = os.path.join(self.tmp, "tmux.conf")
        with open(config, "w") as f:
            f.write("set -g remain-on-exit on\n")
            f.write("set-hook -g alert-bell %s\n"
                    % q("run-shell %s" % q("echo bell >> %s" % q(self.bell_file))))
        self.started = True
        self._tmux("-f", config, "new-session", "-d", "-x", str(self.cols),
                   "-y", str(self.rows), "-s", "kaven", command)
        return self

    def stop(self):
        """Ends the terminal and what still runs in it, and forgets how the
        last kaven ended, so that start() may run kaven again."""
        if self.started:
            subprocess.run(["tmux", "-L", self.socket, "kill-server"],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            self.started = False
        for noted in (self.rc_file, self.stty_file, self.bell_file, self.pid_file):
            if os.path.exists(noted):
                os.remove(noted)

    def cleanup(self):
        self.stop()
        shutil.rmtree(self.tmp, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.cleanup()
        return False

    # -- input ---------------------------------------------------------------

    def keys(self, *names):
        """Sends keys by tmux's names: "Escape", "Up", "F5", "Enter", "Tab",
        "BSpace", "C-c", "M-e" ..."""
        self._tmux("send-keys", "-t", "kaven", *names)

    def type(self, text):
        """Sends text literally, character by character."""
        self._tmux("send-keys", "-t", "kaven", "-l", text)

    def send_bytes(self, data):
        """Sends the bytes of data (a str of code points below 256) as a
        terminal would, unchanged."""
        self._tmux("send-keys", "-t", "kaven", "-H", *("%02x" % ord(c) for c in data))

    def click(self, row, col):
        """A click of the left button at row, col (from 1), reported in the
        SGR form: the press and the release."""
        self.send_bytes("\x1b[<0;%d;%dM\x1b[<0;%d;%dm" % (col, row, col, row))

    def wheel(self, up, row=12, col=40):
        """One turn of the wheel, up (towards the top) or down."""
        self.send_bytes("\x1b[<%d;%d;%dM" % (64 if up else 65, col, row))

    def resize(self, cols, rows):
        self._tmux("resize-window", "-t", "kaven", "-x", str(cols), "-y", str(rows))
        self.cols, self.rows = cols, rows

    def signal(self, sig):
        """Sends signal sig to kaven itself."""
        os.kill(self.pid(), sig)

    def pid(self):
        self.wait_until(lambda: _read(self.pid_file).strip(), "kaven's process id")
        return int(_read(self.pid_file))

    # -- output --------------------------------------------------------------

    def text(self):
        """The screen as text, one line a row, trailing blanks removed."""
        return self._tmux("capture-pane", "-p", "-t", "kaven")

    def history(self):
        """The terminal's scrollback and the screen under it, as text."""
        return self._tmux("capture-pane", "-p", "-S", "-", "-E", "-", "-t", "kaven")

    def lines(self):
        """The rows of the screen, each padded to the full width."""
        rows = self.text().split("\n")[: self.rows]
        rows += [""] * (self.rows - len(rows))
        return [r.ljust(self.cols) for r in rows]

    def row(self, n):
        """Row n (from 1), the full width."""
        return self.lines()[n - 1]

    def at(self, row, col, length):
        """The text of row, col (both from 1) and length."""
        return self.row(row)[col - 1: col - 1 + length]

    def colours(self):
        """The screen with its colour codes, as tmux gives it."""
        return self._tmux("capture-pane", "-p", "-e", "-N", "-t", "kaven")

    def cell(self, row, col):
        """(character, foreground, background) of a cell, colours as ANSI
        numbers (0-15, or None for the terminal's own colour)."""
        return parse_colours(self.colours())[row - 1][col - 1]

    def bells(self):
        """How many times the terminal rang its bell."""
        return _read(self.bell_file).count("bell")

    # -- waiting -------------------------------------------------------------

    def wait_until(self, condition, what, timeout=TIMEOUT, poll=POLL):
        deadline = time.monotonic() + timeout
        while True:
            value = condition()
            if value:
                return value
            if time.monotonic() > deadline:
                raise AssertionError("waited %.0f s for %s; the screen:\n%s"
                                     % (timeout, what, self._screen_for_message()))
            time.sleep(poll)

    def wait_at(self, row, col, text, timeout=TIMEOUT):
        """Waits until text stands at row, col (both from 1)."""
        return self.wait_until(lambda: self.at(row, col, len(text)) == text,
                               "%r at row %d, column %d" % (text, row, col), timeout)

    def wait_for(self, text, timeout=TIMEOUT):
        """Waits until text shows on the screen; returns the screen."""
        return self.wait_until(lambda: self.text() if text in self.text() else None,
                               repr(text), timeout)

    def wait_gone(self, text, timeout=TIMEOUT):
        return self.wait_until(lambda: self.text() if text not in self.text() else None,
                               "%r to go" % text, timeout)

    def wait_exit(self, timeout=TIMEOUT):
        """Waits for kaven to end; returns its exit code."""
        code = self.wait_until(lambda: _read(self.rc_file).strip(),
                               "kaven to end", timeout)
        return int(code)

    def on_alternate_screen(self):
        """Whether the terminal shows its alternate screen now."""
        return self._tmux("display-message", "-p", "-t", "kaven", "#{alternate_on}").strip() == "1"

    def mouse_modes(self):
        """The terminal's mouse modes now: "standard sgr any" as 0 or 1 each
        (tmux's flags of modes 1000, 1006 and any mouse mode at all)."""
        return self._tmux("display-message", "-p", "-t", "kaven",
                          "#{mouse_standard_flag} #{mouse_sgr_flag} #{mouse_any_flag}").strip()

    def wait_mouse(self, on):
        """Waits until the mouse reports clicks in the SGR form, or not at all."""
        want = "1 1 1" if on else "0 0 0"
        self.wait_until(lambda: self.mouse_modes() == want, "mouse modes %s" % want)

    def stty(self):
        """`stty -a` as run in the terminal after kaven ended."""
        return self.wait_until(lambda: _read(self.stty_file), "stty -a")

    def _screen_for_message(self):
        try:
            return "\n".join("|%s|" % r for r in self.lines())
        except Exception as e:  # the terminal may be gone too
            return "(no screen: %s)" % e

    def _tmux(self, *args):
        env = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8")
        base = ["tmux", "-u", "-L", self.socket]
        r = subprocess.run(base + list(args), capture_output=True, text=True, env=env)
        if r.returncode != 0:
            raise RuntimeError("tmux %s: %s" % (" ".join(args), r.stderr.strip()))
        return r.stdout


def _read(path):
    try:
        with open(path) as f:
            return f.read()
    except FileNotFoundError:
        return ""


_SGR = re.compile(r"\x1b\[([0-9;:]*)m")


def parse_colours(captured):
    """Rows of (character, foreground, background) from capture-pane -e.
    tmux carries the colours from one row to the next."""
    fg = bg = None
    rows = []
    for line in captured.split("\n"):
        cells, i = [], 0
        while i < len(line):
            m = _SGR.match(line, i)
            if m:
                fg, bg = _apply_sgr(m.group(1), fg, bg)
                i = m.end()
                continue
            if line[i] == "\x1b":  # another control: skip its letter
                i += 2
                continue
            cells.append((line[i], fg, bg))
            i += 1
        rows.append(cells)
    return rows


def _apply_sgr(params, fg, bg):
    codes = [int(p) if p.isdigit() else 0 for p in params.replace(":", ";").split(";")]
    i = 0
    while i < len(codes):
        c = codes[i]
        if c == 0:
            fg = bg = None
        elif 30 <= c <= 37:
            fg = c - 30
        elif 90 <= c <= 97:
            fg = c - 90 + 8
        elif 40 <= c <= 47:
            bg = c - 40
        elif 100 <= c <= 107:
            bg = c - 100 + 8
        elif c == 39:
            fg = None
        elif c == 49:
            bg = None
        elif c in (38, 48) and i + 2 < len(codes) and codes[i + 1] == 5:
            if c == 38:
                fg = codes[i + 2]
            else:
                bg = codes[i + 2]
            i += 2
        i += 1
    return fg, bg


def pc_colours(attr):
    """The ANSI (foreground, background) that PC attribute attr shows in."""
    return PC_TO_ANSI[attr & 15], PC_TO_ANSI[(attr >> 4) & 7]


def run_tests(namespace):
    """Runs every test_* function of the calling script, each with its own
    KavenTerm; the exit code tells whether all of them passed."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--kaven", required=True)
    parser.add_argument("--build", default=None)
    parser.add_argument("tests", nargs="*", help="names of tests to run (default: all)")
    args = parser.parse_args()
    if shutil.which("tmux") is None:
        print("tmux is needed for the end-to-end tests", file=sys.stderr)
        sys.exit(2)
    tests = [(n, f) for n, f in namespace.items() if n.startswith("test_") and callable(f)]
    if args.tests:
        tests = [(n, f) for n, f in tests if n in args.tests]
    failed = 0
    for name, test in tests:
        start = time.monotonic()
        try:
            with KavenTerm(args.kaven, args.build) as k:
                test(k)
            print("ok    %s (%.1f s)" % (name, time.monotonic() - start))
        except Exception:
            failed += 1
            print("FAIL  %s\n%s" % (name, traceback.format_exc()))
    print("%d of %d passed" % (len(tests) - failed, len(tests)))
    sys.exit(1 if failed else 0)
