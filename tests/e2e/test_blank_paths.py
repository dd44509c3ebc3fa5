"""Builds a project whose tools, sources and work directory sit below a
directory with a blank in its name, named by absolute settings, in batch
mode: with the native sample tools (a path with a blank is one argument)
and with the DOS stand-ins in DOSBox (every such directory through an
alias)."""

import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from kaventerm import run_tests  # noqa: E402

DOSBOX_RUN = 30.0  # seconds a build with DOS tools may take


def build_below_a_blank(k, tools_dir):
    """Lays out <tmp>/My Game/{TOOLS,SRC,WORK} with the tools of tools_dir
    and a program of two modules, runs a batch build from WORK and gives
    the game's directory; the temporary directory is short, so that every
    setting stays within its 45 characters."""
    top = tempfile.mkdtemp(prefix="", dir="/tmp")
    game = os.path.join(top, "My Game")
    for name in ("TOOLS", "SRC", "WORK"):
        os.makedirs(os.path.join(game, name))
    for tool in ("BC.EXE", "LINK.EXE"):
        shutil.copy2(os.path.join(tools_dir, tool), os.path.join(game, "TOOLS"))
    sources = {"MAIN.BAS": "SAY main compiled\r\nPRINT 1\r\n",
               "UTIL.BAS": "SAY util compiled\r\nPRINT 2\r\n",
               "MAIN.MAK": "MAIN.BAS\r\nUTIL.BAS\r\n"}
    for name, text in sources.items():
        with open(os.path.join(game, "SRC", name), "w", newline="") as f:
            f.write(text)
    dos = "C:" + game.replace("/", "\\")
    settings = [dos + "\\TOOLS", dos + "\\TOOLS", dos + "\\SRC", "", "", "/O", "", "", "", "",
                "", "MAIN", "MAIN.EXE"]
    assert all(len(s) <= 45 for s in settings), settings
    with open(os.path.join(k.program_dir(), "PROJ.LNK"), "wb") as f:
        f.write(b"".join(s.encode().ljust(45, b" ") for s in settings))
    try:
        k.start(["/C", "PROJ"], cwd=os.path.join(game, "WORK"))
        assert k.wait_exit(DOSBOX_RUN) == 0, k.text()
        work = os.path.join(game, "WORK")
        return {name: open(os.path.join(work, name), newline="").read()
                for name in sorted(os.listdir(work))}
    finally:
        shutil.rmtree(top, ignore_errors=True)


def test_native_tools_get_a_path_with_a_blank_as_one_argument(k):
    work = build_below_a_blank(k, os.path.join(k.build, "samples"))
    assert sorted(work) == ["MAIN.EXE", "MAIN.OBJ", "UTIL.OBJ"], work
    assert "MY GAME\\SRC\\MAIN.BAS" in work["MAIN.OBJ"].upper(), work["MAIN.OBJ"]


def test_dos_tools_reach_a_directory_with_a_blank_through_aliases(k):
    work = build_below_a_blank(k, os.path.join(k.build, "dos"))
    assert sorted(work) == ["MAIN.EXE", "MAIN.OBJ", "UTIL.OBJ"], work
    assert work["MAIN.EXE"] == "MAIN.OBJ\r\nUTIL.OBJ\r\n"
    assert "Cannot run" not in k.text(), k.text()


if __name__ == "__main__":
    run_tests(globals())
