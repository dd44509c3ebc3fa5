"""F2 saves the settings beside the program, F3 lists and reads them back,
and a colour chosen on F4 shows on the main screen."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from kaventerm import pc_colours, run_tests  # noqa: E402

TITLE = "Morvath Version 1.22"


def wait_file(k, path, size):
    k.wait_until(lambda: os.path.exists(path) and os.path.getsize(path) == size,
                 "%s of %d bytes" % (path, size))


def test_f2_writes_the_data_file_and_f3_reads_it_back(k):
    program = k.program_dir()
    k.start()
    k.wait_for(TITLE)
    k.type("C:\\TOOLS")
    k.keys("Up", "Up")  # Up on the first field goes to the last, then the source file
    k.type("demo.bas")
    k.wait_at(20, 32, "demo.bas")
    k.keys("F2")
    path = os.path.join(program, "DEMO.LNK")
    wait_file(k, path, 585)
    with open(path, "rb") as f:
        image = f.read()
    assert image[0:45] == b"C:\\TOOLS".ljust(45), image[0:45]
    assert image[495:540] == b"demo.bas".ljust(45), image[495:540]

    k.keys("M-c")  # clear the source file's field
    k.wait_at(20, 32, " " * 8)
    k.keys("F3")
    k.wait_for("Use the arrow keys to select the data file.")
    k.wait_at(7, 14, "DEMO.LNK    ")
    k.keys("Enter")
    k.wait_gone("Use the arrow keys")
    k.wait_at(20, 32, "demo.bas")
    assert k.at(7, 32, 8) == "C:\\TOOLS"


def test_a_colour_chosen_on_f4_shows_on_the_main_screen(k):
    k.program_dir()
    k.start()
    k.wait_for(TITLE)
    assert k.cell(1, 22)[1:] == pc_colours(0x1E)
    k.keys("F4")
    k.wait_for("COLOR SELECTION")
    k.keys("Enter")  # the header's colour, in the grid
    k.wait_for("ENTER to select, or ESC to ignore.")
    k.keys("Right", "Right", "Enter")  # 1Eh + 32 = 3Eh, yellow on cyan
    k.wait_until(lambda: k.cell(3, 35)[1:] == pc_colours(0x3E), "the header preview in 3Eh")
    for _ in range(10):
        k.keys("Down")
    k.wait_until(lambda: k.cell(16, 3)[1:] == pc_colours(0x70), "the bar on Exit with new colors")
    k.keys("Enter")
    k.wait_for(TITLE)
    k.wait_until(lambda: k.cell(1, 22)[1:] == pc_colours(0x3E), "the title in 3Eh")
    k.keys("Escape")
    assert k.wait_exit() == 0
    assert not os.path.exists(os.path.join(os.path.dirname(k.kaven), "kaven.cfg"))


if __name__ == "__main__":
    run_tests(globals())
