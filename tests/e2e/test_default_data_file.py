"""The default data file "linker.lnk" beside the program: read at start-up
in its older twelve-setting form, shown on the main screen, and the edit
starts on the source file."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from kaventerm import run_tests  # noqa: E402

TITLE = "Morvath Version 1.22"
VALUE_COL = 32
# Setting number -> its row on the main screen.
ROW = {1: 7, 2: 8, 3: 9, 4: 10, 5: 11, 6: 13, 7: 14, 8: 15, 9: 16, 10: 17,
       11: 18, 12: 20, 13: 21}
# The twelve fields of a 540-byte file: settings 1 to 10, then the source
# file and the program name.  It has no ExtraStubFiles (setting 11).
FIELDS = ["C:\\TOOLS", "C:\\TOOLS\\LINK", "C:\\SRC", "C:\\LIB", "C:\\STUBS",
          "/O /E", "/NOE", "/EX", "QB.LIB", "NOCOM.OBJ", "prog.bas", "PROG"]
SETTING_OF_FIELD = [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13]


def write_data_file(directory, name):
    image = b"".join(f.encode("ascii").ljust(45, b" ") for f in FIELDS)
    assert len(image) == 540
    with open(os.path.join(directory, name), "wb") as f:
        f.write(image)


def cursor(k):
    x, y = k._tmux("display-message", "-p", "-t", "kaven",
                   "#{cursor_x} #{cursor_y}").split()
    return int(y) + 1, int(x) + 1


def check_shown(k):
    k.wait_for(TITLE)
    k.wait_at(ROW[12], VALUE_COL, "prog.bas")
    for field, setting in zip(FIELDS, SETTING_OF_FIELD):
        assert k.at(ROW[setting], VALUE_COL, 45) == field.ljust(45), (setting, k.row(ROW[setting]))
    assert k.at(ROW[11], VALUE_COL, 45) == " " * 45, k.row(ROW[11])
    k.wait_until(lambda: cursor(k) == (ROW[12], VALUE_COL), "the cursor on the source file")
    k.type("X")  # the edit is on the source file's field, over its first character
    k.wait_at(ROW[12], VALUE_COL, "Xrog.bas ")


def test_a_540_byte_linker_lnk_is_shown_with_the_edit_on_the_source_file(k):
    write_data_file(k.program_dir(), "linker.lnk")
    k.start()
    check_shown(k)


def test_the_default_data_file_is_found_in_any_case(k):
    write_data_file(k.program_dir(), "LINKER.LNK")
    k.start()
    check_shown(k)


if __name__ == "__main__":
    run_tests(globals())
