"""scripts/demo in a real terminal: it lays out the demo, says where and
how, waits for Enter before kaven's screen covers that, starts kaven there,
and says it again once kaven has ended, with kaven's exit code."""

import os
import shlex
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from kaventerm import run_tests  # noqa: E402
from test_build import REPO, TITLE  # noqa: E402

READY = "kaven demo ready in "
PROMPT = "Press Enter to start kaven"


def test_the_demo_says_what_it_did_before_and_after_kaven(k):
    demo = os.path.join(k.tmp, "demo")
    script = "%s; echo $? > %s" % (shlex.quote(os.path.join(REPO, "scripts", "demo")),
                                   shlex.quote(k.rc_file))
    k.start_shell(script, env={"BUILD": os.path.abspath(k.build), "KAVEN_DEMO_DIR": demo})
    # The build directory is built already: nothing but a look at it.
    screen = k.wait_for(PROMPT, timeout=120)
    assert READY + demo in screen, screen
    k.keys("Enter")
    k.wait_for(TITLE)
    assert os.path.isfile(os.path.join(demo, "TOOLS", "BC.EXE"))
    k.keys("Tab")  # builds DEMO.EXE and ends kaven
    screen = k.wait_for("kaven ended (exit code 0)", timeout=60)
    assert os.path.isfile(os.path.join(demo, "DEMO.EXE"))
    assert "cd %s && ./kaven" % demo in screen, screen
    assert READY + demo in k.history(), k.history()
    assert k.wait_exit() == 0


if __name__ == "__main__":
    run_tests(globals())
