/*
 * Holds the help and version texts and sorts the program's arguments before the DOS-style switches
 * are read. InfoText answers a first argument that only asks for information. TakeGnuSwitches
 * walks all the words once, moves --no-mouse and --data-dir into fields of Arguments and passes
 * the rest on in their order. Neither function prints anything: texts and error lines go back to
 * the caller.
 */
#include "frontend/usage.h"

#include <utility>

namespace kaven {
namespace {

// KAVEN_VERSION has to be a string literal, since it is joined to its neighbours at compile time.
constexpr std::string_view kVersionLine = "kaven " KAVEN_VERSION "\n";

// The usage of --help names every switch; the command line's own usage
// line (kUsage, shown with "Invalid switch") is the DOS one, as it was.
constexpr std::string_view kHelpUsage =
    "Usage: kaven [--no-mouse] [--data-dir DIR] [/Q] [/J n]\n"
    "             [/R | /L | /C | /CO datafile]\n"
    "       kaven -h | --help | --version\n";

// Every line within 80 columns.
constexpr std::string_view kHelpBody = R"(
kaven builds a BASIC program with BC.EXE and LINK.EXE from the thirteen
settings of its main screen.  Without switches it shows that screen.

Switches (upper or lower case):
  /Q             quiet: no tune is played
  /R datafile    read the data file, then show the main screen
  /L datafile    the same as /R
  /C datafile    build unattended: compile and link, report on standard
                 output, end with exit code 0 on success and 50 on failure
  /CO datafile   compile only; with a data file and without /L or /R the
                 build runs unattended as with /C
  /J n           compile up to n modules at once (n from 1 to 64); the
                 output of each module is shown whole, in list order
  --no-mouse     leave the mouse to the terminal: no clicks on kaven's
                 screens, and the mouse selects text as usual (with clicks
                 on, Shift with the mouse does so in most terminals)
  --data-dir DIR the data files (linker.lnk, those of the switches, F2, F3)
                 in DIR, not in kaven's own directory
  -h, --help     show this text
  --version      show the version

A data file is always datafile.LNK in kaven's own directory (or in the
directory of --data-dir); an extension or a directory given with the name
is ignored.

Files kept in kaven's own directory: the directory of the kaven program,
or for an installed kaven $XDG_DATA_HOME/kaven (~/.local/share/kaven),
which its screen makes when first shown; the help file is then read from
there, or else from the kaven.hlp installed with kaven.
  linker.lnk     the default data file, read at start-up
  *.lnk          data files, written with F2 and read with F3
  kaven.cfg      the screen colours and the text editor's path
  kaven.hlp      the help screens of F1
In the current directory: the object files of the compiler, and while a
build runs, linktemp, the linker's response file.

kaven's own directory is now:
  )";

}  // namespace

std::string InfoText(std::string_view firstArgument, std::string_view ownDirectory) {
  if (firstArgument == "--version") return std::string(kVersionLine);
  // The help body ends in an indented, unfinished line, so the directory appended here completes
  // it. Options are matched in exact case, unlike the DOS switches.
  if (firstArgument == "--help" || firstArgument == "-h")
    return std::string(kHelpUsage) + std::string(kHelpBody) +
           std::string(ownDirectory.empty() ? "(not known)" : ownDirectory) + "\n";
  return {};
}

Arguments TakeGnuSwitches(std::vector<std::string> words) {
  constexpr std::string_view kDataDir = "--data-dir";
  Arguments args;
  // Example: "/Q --data-dir d /C x" gives the directory "d" and the words "/Q", "/C", "x".
  for (std::size_t i = 0; i < words.size(); ++i) {
    std::string& word = words[i];
    if (word == "--no-mouse") {
      args.noMouse = true;
    } else if (word.starts_with(std::string(kDataDir) + "=") || word == kDataDir) {
      // The separate form consumes the next word whatever it looks like, even another switch; as
      // the last word it yields an empty directory. The joined form takes what follows the "=", at
      // offset 11.
      args.dataDirectory = word == kDataDir ? (i + 1 < words.size() ? words[++i] : std::string())
                                            : word.substr(kDataDir.size() + 1);
      // An error stays set even when a later --data-dir names a directory.
      if (args.dataDirectory.empty()) args.error = "kaven: --data-dir needs a directory";
    } else {
      // The vector was taken by value, so its strings can be moved out; a word moved from is not
      // looked at again.
      args.words.push_back(std::move(word));
    }
  }
  return args;
}

}  // namespace kaven
