"""The main screen in a real terminal: what it shows, typing and moving
between fields, a refused key, and the way out."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from kaventerm import pc_colours, run_tests  # noqa: E402

TITLE = "Morvath Version 1.22"
KEY_LINE = "     F1 Help    F2 Save Data    F3 Read Data    F4 Set Colors    Esc Exit"
FIRST_ROW, LAST_ROW, VALUE_COL = 7, 21, 32
HEADER, FOOTER, BODY, EDIT = 0x1E, 0x4F, 0x70, 0x07


def start(k):
    k.program_dir()  # no data file or configuration beside it: the defaults
    k.start()
    k.wait_for(TITLE)


def test_the_screen_as_drawn(k):
    start(k)
    assert k.at(1, 22, len(TITLE)) == TITLE
    assert k.at(25, 2, len(KEY_LINE)) == KEY_LINE
    assert k.at(3, 4, 3) == "┌──" and k.at(3, 76, 2) == "─┐"
    assert k.at(4, 4, 1) == "│" and k.at(4, 77, 1) == "│"
    assert k.at(6, 4, 1) == "└" and k.at(6, 77, 1) == "┘"
    assert "Place the relevant path and file information" in k.row(4)
    labels = {7: "Path to BC.EXE......", 13: "Compiler option switches...",
              15: "     Additional switches...", 20: "Source file to compile.....",
              21: "Run-time file name [.EXE].."}
    for row, label in labels.items():
        assert k.at(row, 4, len(label)) == label, (row, k.row(row))
    assert k.row(12).strip() == "" and k.row(19).strip() == ""
    # Colours: text cells in their attribute, blanks at least in its background.
    assert k.cell(1, 22)[1:] == pc_colours(HEADER)
    assert k.cell(25, 7)[1:] == pc_colours(FOOTER)
    assert k.cell(7, 4)[1:] == pc_colours(BODY)
    assert k.cell(1, 2)[2] == pc_colours(HEADER)[1]
    assert k.cell(LAST_ROW, VALUE_COL)[2] == pc_colours(EDIT)[1]


def test_typing_into_the_first_field(k):
    start(k)
    k.type("C:\\BC7\\BIN")
    k.wait_at(FIRST_ROW, VALUE_COL, "C:\\BC7\\BIN")


def test_up_on_the_first_field_goes_to_the_last(k):
    start(k)
    k.keys("Up")
    k.type("LAST")
    k.wait_at(LAST_ROW, VALUE_COL, "LAST")
    assert k.at(FIRST_ROW, VALUE_COL, 4) == "    "


def test_right_past_the_45th_character_goes_to_the_next_field(k):
    start(k)
    k.keys(*["Right"] * 44)
    k.type("E")  # the 45th character of the first field
    k.wait_at(FIRST_ROW, VALUE_COL + 44, "E")
    k.keys("Left", "Right", "Right")  # back onto it, then past it
    k.type("N")
    k.wait_at(FIRST_ROW + 1, VALUE_COL, "N")
    assert k.at(FIRST_ROW, VALUE_COL, 45) == " " * 44 + "E"


def test_a_refused_key_changes_nothing(k):
    start(k)
    k.type("abc")
    k.wait_at(FIRST_ROW, VALUE_COL, "abc")
    before = k.colours()
    k.keys("F5")
    k.wait_until(lambda: k.bells() >= 1, "the bell of a refused key")
    # While the tune plays the field shows as left; then it is as before.
    k.wait_until(lambda: k.colours() == before, "the screen as it was before F5")
    k.type("d")  # the edit goes on where it was
    k.wait_at(FIRST_ROW, VALUE_COL, "abcd")


def test_esc_ends_and_gives_the_shell_its_screen_back(k):
    start(k)
    k.keys("Escape")
    assert k.wait_exit() == 0
    k.wait_for("shell text before kaven")
    assert TITLE not in k.text()
    modes = k.stty().split()
    assert "echo" in modes and "icanon" in modes and "isig" in modes, modes


if __name__ == "__main__":
    run_tests(globals())
