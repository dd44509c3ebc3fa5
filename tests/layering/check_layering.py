#!/usr/bin/env python3
"""The layering of src/: every file includes only its own folder and the
folders of layers below it, and only src/host/ includes operating-system
headers.  Exits 1 and names every include that breaks the rule.

Usage: check_layering.py SRC_DIR      check a tree
       check_layering.py --self-test  check the checker on a small tree
                                      that breaks every rule once"""

import os
import re
import sys
import tempfile

# Bottom-up; folders on one layer do not include each other.
LAYERS = [
    ["host"],
    ["console", "dos", "programs"],
    ["records"],
    ["app"],
    ["project", "builder", "appearance"],
    ["frontend"],
    ["main.cc"],
]
LAYER_OF = {folder: n for n, folders in enumerate(LAYERS) for folder in folders}

# Headers of the operating system, the terminal library and POSIX threads.
OS_HEADER = re.compile(
    r"^(unistd|fcntl|termios|poll|signal|dirent|spawn|pwd|grp|dlfcn|langinfo|"
    r"pthread|curses|ncurses|ncursesw/.*|term|sys/.*|linux/.*|asm/.*)\.h$")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def folder_of(relative):
    """The top folder of a path below src/, or the file itself at the top."""
    return relative.split("/", 1)[0]


def problems(src):
    found = []
    for root, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith((".h", ".cc")):
                continue
            path = os.path.join(root, name)
            relative = os.path.relpath(path, src).replace(os.sep, "/")
            mine = folder_of(relative)
            if mine not in LAYER_OF:
                found.append(f"{relative}: {mine} is no layer of src/")
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    where = f"{relative}:{number}"
                    kind, header = m.groups()
                    if kind == "<":
                        if OS_HEADER.match(header) and mine != "host":
                            found.append(f"{where}: <{header}> outside src/host/")
                        continue
                    if header.startswith("."):  # relative to the including file
                        header = os.path.normpath(
                            os.path.join(os.path.dirname(relative), header)).replace(os.sep, "/")
                    theirs = folder_of(header)
                    if theirs == mine or theirs not in LAYER_OF:
                        continue
                    if LAYER_OF[theirs] >= LAYER_OF[mine]:
                        found.append(f'{where}: {mine}/ includes "{header}", '
                                     f"which is not below it")
    return found


def self_test():
    files = {
        "host/a.h": "#include <unistd.h>\n",
        "dos/b.h": '#include "host/a.h"\n#include <vector>\n',
        "dos/bad_os.cc": "#include <sys/stat.h>\n",
        "programs/i.cc": '#include "host/a.h"\n',
        "programs/bad_os.cc": "#include <poll.h>\n",
        "console/bad_sibling.cc": '#include "dos/b.h"\n',
        "records/bad_up.cc": '#include "app/c.h"\n',
        "app/c.h": '#include "records/d.h"\n',
        "records/d.h": "",
        "frontend/e.cc": '#include "builder/f.h"\n',
        "builder/f.h": '#include "appearance/g.h"\n',
        "appearance/g.h": "",
        "app/bad_relative.cc": '#include "../frontend/e.h"\n',
        "frontend/e.h": "",
    }
    with tempfile.TemporaryDirectory() as src:
        for name, text in files.items():
            os.makedirs(os.path.join(src, os.path.dirname(name)), exist_ok=True)
            with open(os.path.join(src, name), "w") as f:
                f.write(text)
        got = sorted(p.split(":", 1)[0] for p in problems(src))
    want = ["app/bad_relative.cc", "builder/f.h", "console/bad_sibling.cc", "dos/bad_os.cc",
            "programs/bad_os.cc", "records/bad_up.cc"]
    if got != want:
        print(f"the checker found {got}, not {want}")
        return 1
    print("the checker finds each broken rule")
    return 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    found = problems(sys.argv[1])
    for p in found:
        print(p)
    if found:
        print(f"{len(found)} includes break the layering")
        return 1
    print("every include keeps to the layering")
    return 0


if __name__ == "__main__":
    sys.exit(main())
