"""kaven installed with `cmake --install` into a prefix of its own: the
program, the help file and the manual page in their places, and the
installed kaven keeping its files in the user's ~/.local/share/kaven (made on
its first run) for batch builds and for F2, with the help file read from
the prefix.  And the Debian package, when cpack and dpkg-deb are there."""

import gzip
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from kaventerm import run_tests  # noqa: E402

TITLE = "Morvath Version 1.22"
FIELDS = 13
MENU = "[ Help Topics ]"
INSTALLED = ("bin/kaven", "share/kaven/kaven.hlp", "share/man/man1/kaven.1.gz",
             "share/doc/kaven/copyright", "share/doc/kaven/changelog.gz")
REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def data_file(**settings):
    """A 585-byte data file: settings s1 to s13, blank where not given."""
    return b"".join(settings.get("s%d" % n, "").encode().ljust(45) for n in range(1, FIELDS + 1))


def install(k):
    """Installs the build into k.tmp/usr; returns the prefix."""
    prefix = os.path.join(k.tmp, "usr")
    subprocess.run(["cmake", "--install", k.build, "--prefix", prefix], check=True,
                   stdout=subprocess.DEVNULL)
    return prefix


def user_env(k, home="home"):
    home = os.path.join(k.tmp, home)
    os.makedirs(home, exist_ok=True)
    return home, {"HOME": home, "XDG_DATA_HOME": ""}


def lay_out(k):
    """The work directory k.tmp/work, PROG.BAS in k.tmp/src and the sample
    tools in k.tmp/tools, both named relative to the work directory, short
    wherever the build and the temporary directory are; gives the work
    directory and the data file of a project that builds PROG.EXE."""
    work = os.path.join(k.tmp, "work")
    src = os.path.join(k.tmp, "src")
    tools = os.path.join(k.tmp, "tools")
    for d in (work, src, tools):
        os.makedirs(d)
    with open(os.path.join(src, "PROG.BAS"), "w", newline="") as f:
        f.write('PRINT "HELLO"\r\n')
    for tool in ("BC.EXE", "LINK.EXE"):
        shutil.copy2(os.path.join(k.build, "samples", tool), tools)
    return work, data_file(s1="..\\tools", s2="..\\tools", s3="..\\src", s12="PROG",
                           s13="PROG")


def read_and_save(k, kaven, work, env, own):
    """Starts kaven on PROJ.LNK of its own directory own and saves with F2;
    gives the path of the file saved, once it is there whole."""
    k.kaven = kaven
    k.start(args=["/L", "PROJ"], cwd=work, env=env)
    k.wait_for(TITLE)
    k.wait_at(20, 32, "PROG")
    k.keys("F2")
    saved = os.path.join(own, "PROG.LNK")
    k.wait_until(lambda: os.path.exists(saved) and os.path.getsize(saved) == 585, "PROG.LNK")
    return saved


def test_the_installed_kaven_keeps_its_files_in_the_users_directory(k):
    prefix = install(k)
    for path in INSTALLED:
        assert os.path.isfile(os.path.join(prefix, path)), path
    kaven = os.path.join(prefix, "bin", "kaven")
    home, env = user_env(k)
    own = os.path.join(home, ".local", "share", "kaven")
    run_env = dict(os.environ, **env)

    # --help names the directory, and does not make it.
    help_text = subprocess.run([kaven, "--help"], env=run_env, capture_output=True,
                               text=True, check=True).stdout
    assert help_text.rstrip().endswith("now:\n  " + own + "/"), help_text
    assert not os.path.exists(own)

    # A batch build from a data file there; a batch run only reads there and
    # makes nothing (the main screen's first run makes the directory).
    work, project = lay_out(k)
    r = subprocess.run([kaven, "/C", "PROJ"], cwd=work, env=run_env, capture_output=True,
                       text=True, stdin=subprocess.DEVNULL)
    assert r.returncode == 50 and "Data file not found" in r.stdout, r
    assert not os.path.exists(own)
    os.makedirs(own)
    with open(os.path.join(own, "PROJ.LNK"), "wb") as f:
        f.write(project)
    r = subprocess.run([kaven, "/C", "PROJ"], cwd=work, env=run_env, capture_output=True,
                       text=True, stdin=subprocess.DEVNULL)
    assert r.returncode == 0, r
    assert "Written: run file PROG.EXE" in r.stdout, r.stdout
    assert os.path.isfile(os.path.join(work, "PROG.EXE"))
    assert not os.path.exists(os.path.join(prefix, "bin", "PROJ.LNK"))

    # Interactively: the data file read from there, F2 saves there, and the
    # help file comes from the prefix.
    saved = read_and_save(k, kaven, work, env, own)
    with open(saved, "rb") as f:
        assert f.read() == project
    k.keys("F1")
    k.wait_for(MENU)
    k.keys("Escape")
    k.wait_gone(MENU)
    k.keys("Escape")
    assert k.wait_exit() == 0
    assert sorted(os.listdir(own)) == ["PROG.LNK", "PROJ.LNK"]


def test_an_installed_kaven_under_a_home_deeper_than_a_dos_path(k):
    """Its own files are host files: the 64 characters of a DOS path do not
    bind them."""
    kaven = os.path.join(install(k), "bin", "kaven")
    home, env = user_env(k, "home/first.last@corp.example.com")
    own = os.path.join(home, ".local", "share", "kaven")
    os.makedirs(own)
    assert len("C:" + own + "/PROJ.LNK") > 64
    work, project = lay_out(k)
    with open(os.path.join(own, "PROJ.LNK"), "wb") as f:
        f.write(project)
    r = subprocess.run([kaven, "/C", "PROJ"], cwd=work, env=dict(os.environ, **env),
                       capture_output=True, text=True, stdin=subprocess.DEVNULL)
    assert r.returncode == 0, r
    assert os.path.isfile(os.path.join(work, "PROG.EXE"))

    # F2 saves PROG.LNK there, F3 lists both files and reads the one picked.
    read_and_save(k, kaven, work, env, own)
    k.keys("F3")
    screen = k.wait_for("PROJ.LNK")
    assert "PROG.LNK" in screen and "Bad filename" not in screen, screen
    k.keys("Enter")
    k.wait_gone("PROJ.LNK")
    assert "not found" not in k.text(), k.text()
    k.keys("Escape")
    assert k.wait_exit() == 0
    assert sorted(os.listdir(own)) == ["PROG.LNK", "PROJ.LNK"]


def make_package(k):
    """The Debian package of the build, made with cpack; None (having said
    why) where cpack or dpkg-deb is missing."""
    if shutil.which("cpack") is None or shutil.which("dpkg-deb") is None:
        print("(cpack or dpkg-deb missing: no package made)")
        return None
    out = os.path.join(k.tmp, "package")
    r = subprocess.run(["cpack", "-G", "DEB", "-B", out], cwd=k.build, capture_output=True,
                       text=True)
    assert r.returncode == 0, r.stdout + r.stderr
    packages = [p for p in os.listdir(out) if p.endswith(".deb")]
    assert len(packages) == 1, packages
    return os.path.join(out, packages[0])


def test_cpack_makes_a_debian_package_of_the_installed_files(k):
    deb = make_package(k)
    if deb is None:
        return

    def field(name):
        return subprocess.run(["dpkg-deb", "-f", deb, name], capture_output=True, text=True,
                              check=True).stdout.strip()

    assert field("Package") == "kaven"
    assert field("Recommends") == "dosbox, sensible-utils"
    listing = subprocess.run(["dpkg-deb", "-c", deb], capture_output=True, text=True,
                             check=True).stdout
    for path in INSTALLED:
        assert "./usr/" + path in listing, (path, listing)
    # The changelog's latest entry is this version; the copyright names the
    # holders of LICENSE.
    unpacked = os.path.join(k.tmp, "unpacked")
    subprocess.run(["dpkg-deb", "-x", deb, unpacked], check=True)
    doc = os.path.join(unpacked, "usr", "share", "doc", "kaven")
    with gzip.open(os.path.join(doc, "changelog.gz"), "rt") as f:
        latest = f.readline()
    assert latest.startswith("kaven (%s) " % field("Version")), latest
    with open(os.path.join(REPO, "LICENSE")) as f:
        holders = f.read().split("Copyright (c) ", 1)[1].split("\n", 1)[0]
    with open(os.path.join(doc, "copyright")) as f:
        assert "\nCopyright: %s\nLicense: Expat\n" % holders in f.read()


def test_lintian_finds_no_error_and_no_warning_in_the_package(k):
    if shutil.which("lintian") is None:
        print("(skipped: lintian is not installed; apt-get install lintian runs this test)")
        return
    deb = make_package(k)
    if deb is None:
        return
    r = subprocess.run(["lintian", deb], capture_output=True, text=True)
    complaints = [line for line in r.stdout.splitlines() if line[:2] in ("E:", "W:")]
    assert r.returncode == 0 and not complaints, r.stdout + r.stderr


if __name__ == "__main__":
    run_tests(globals())
