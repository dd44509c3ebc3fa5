"""F1 in a real terminal: the help menu over the main screen, the pages of
kaven.hlp from the build paged with PgDn and PgUp, Tab back to the menu,
Esc back to the main screen; and F1 without a help file."""

import os
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from kaventerm import pc_colours, run_tests  # noqa: E402

TITLE = "Morvath Version 1.22"
KEY_LINE = "     F1 Help    F2 Save Data    F3 Read Data    F4 Set Colors    Esc Exit"
MENU = "[ Help Topics ]"
TITLE_BAR, BODY, HEADING = 0x30, 0x17, 0x1E
BOUNCE_BAR = 0x70  # the default colours


def start(k, with_help=True):
    directory = k.program_dir()
    if with_help:
        shutil.copy(os.path.join(k.build, "kaven.hlp"), directory)
    k.start()
    k.wait_for(TITLE)


def on_page(k, topic, page_of):
    k.wait_until(lambda: topic in k.row(1) and k.row(1).rstrip().endswith(page_of),
                 "%s, %s" % (topic, page_of))


def bar_on(k, row):
    """The menu drops keys typed ahead, so each key waits for the last."""
    k.wait_until(lambda: k.cell(row, 33)[1:] == pc_colours(BOUNCE_BAR), "the bar on row %d" % row)


def no_bell_for_a_moment(k, bells):
    time.sleep(0.5)
    assert k.bells() == bells, "a tone sounded"


def test_about_pages_and_back_to_the_main_screen(k):
    start(k)
    k.keys("F1")
    k.wait_at(6, 27, MENU)
    assert k.at(8, 32, 18) == " About KAVEN.EXE  "
    assert k.at(14, 29, 23) == "↑↓ select     <CR> view"
    assert k.row(1).strip() == TITLE, "the menu opens over the main screen"
    k.keys("Enter")
    on_page(k, "About KAVEN.EXE", "Page 1 of 3")
    assert "WHAT KAVEN DOES" in k.row(3)
    assert "PgDn next page" in k.row(25) and "Esc exit help" in k.row(25)
    assert k.cell(1, 3)[1:] == pc_colours(TITLE_BAR)
    assert k.cell(3, 3)[1:] == pc_colours(HEADING)
    assert k.cell(4, 3)[1:] == pc_colours(BODY)
    k.keys("NPage")
    on_page(k, "About KAVEN.EXE", "Page 2 of 3")
    k.keys("NPage")
    on_page(k, "About KAVEN.EXE", "Page 3 of 3")
    bells = k.bells()
    k.keys("NPage")  # the last page: a tone, and the page stays
    k.wait_until(lambda: k.bells() > bells, "the error tone on the last page")
    on_page(k, "About KAVEN.EXE", "Page 3 of 3")
    k.keys("Escape")
    k.wait_at(1, 22, TITLE)
    k.wait_at(25, 2, KEY_LINE)
    assert "Help:" not in k.text()
    k.type("X")  # editing goes on in the first field
    k.wait_at(7, 32, "X")


def test_tab_back_to_the_menu_and_the_one_page_topic(k):
    start(k)
    k.keys("F1")
    k.wait_at(6, 27, MENU)
    k.keys("Up")
    bar_on(k, 12)
    k.keys("Enter")
    on_page(k, "Link Options", "Page 1 of 3")
    k.keys("Tab")
    k.wait_at(6, 27, MENU)
    assert "Link Options" in k.row(1), "the menu opens over the page"
    bar_on(k, 8)
    k.keys("Down")
    bar_on(k, 10)
    k.keys("Enter")
    on_page(k, "Compiler Options", "Page 1 of 1")
    assert "Tab topics" in k.row(25) and "PgDn" not in k.row(25)
    bells = k.bells()
    k.keys("NPage")
    k.type("q")
    no_bell_for_a_moment(k, bells)
    on_page(k, "Compiler Options", "Page 1 of 1")
    k.keys("Escape")
    k.wait_at(1, 22, TITLE)


def test_without_a_help_file(k):
    start(k, with_help=False)
    k.keys("F1")
    k.wait_for("Help file not found")
    k.keys("Enter")
    k.wait_gone("Help file not found")
    assert k.row(1).strip() == TITLE


if __name__ == "__main__":
    run_tests(globals())
