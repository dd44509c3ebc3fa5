// DOS programs on a Linux host: telling them from native programs, and
// running them through DOSBox, unseen, as if kaven had started them itself.
//
// A session mounts every drive letter but Z: at the host root, so the DOS
// paths kaven builds name the same files inside; the DOS current directory
// is the host's, or its alias (dos_alias.h).  The programs of one batch run
// in one session (dos_session.h).
//
// What DOS cannot reach is refused before anything runs: a program that is
// no loadable DOS program, a command tail its command line would change, a
// path in a response file that DOS cannot name, DOSBox missing.  The refusal
// is a message in the program's output and status -1.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kaven::host {

// A regular file that starts with an "MZ" or "ZM" header, or whose name ends
// in ".COM" in any case.
bool IsDosProgram(const std::string& hostPath);

// A DOS file name: one to eight characters, optionally a dot and one to three
// more, of letters, digits and ! # $ % & ' ( ) - @ ^ _ ` { } ~.  Lower-case
// letters count: DOS shows them in upper case.
bool IsDosFileName(std::string_view name);
// CON, NUL, AUX, PRN, COM1 to COM4, LPT1 to LPT3, CLOCK$, with any extension:
// DOS opens the device, never a file of that name.
bool IsDosDeviceName(std::string_view name);

// A host path as DOS names it, or why DOS cannot.
struct DosName {
  std::string name;     // "C:\DIR\FILE.EXT", upper case
  std::string problem;  // empty when name is good
  bool ok() const { return problem.empty(); }
};

// The longest full DOS name DOSBox takes, and the longest current directory
// that leaves room for any DOS file name below it.
inline constexpr size_t kDosPathMax = 79;
inline constexpr size_t kDosDirectoryMax = kDosPathMax - 13;

// The DOS name of an absolute host path ("." and ".." taken out as text).
// Every component must be a DOS file name, no device name, and the only
// entry of its directory with that name when case is ignored: DOSBox gives
// one of two such entries a made-up alias.
DosName DosNameOf(std::string_view hostPath);

// Why DOSBox's command line cannot pass the argument text unchanged, or ""
// when it can: longer than a DOS command tail, a control character, a quote
// left open, "<", ">" or "|" outside quotes (redirection).  Paths in it are
// the aliases' business (dos_alias.h).
std::string TailProblem(std::string_view arguments);

// The characters that end a word of a command tail or a response file line
// where a path may stand: blanks, switches, separators of answers.
inline constexpr std::string_view kDosWordBreaks = " \t;,+/\"=";
// A word that names a path: it holds a backslash or starts with a drive
// letter and a colon.
bool LooksLikeDosPath(std::string_view word);
// Why DOS cannot reach the path word as it stands, from the DOS current
// directory that is the host directory hostDirectory, or "": a component
// that is no DOS name or one of two entries DOS cannot tell apart, DOSBox's
// own drive Z:.
std::string DosPathProblem(std::string_view word, std::string_view hostDirectory);

// Why a file that starts with an MZ header is no program DOS could load, or
// "" when the header holds together: the sizes it gives must fit the file
// of fileSize bytes.  header: the file's first bytes (28 or more when the
// file has them); a file without that header gives "".
std::string MzHeaderProblem(std::string_view header, std::uintmax_t fileSize);

// DOSBox's configuration for one session: no window, no sound, no devices,
// every drive but Z: mounted at the host root, the batch file at the DOS
// path batchFile called, and DOSBox ended.
std::string DosboxConfiguration(std::string_view batchFile);
// The exit code from the code file the ladder wrote, or -1 when it holds
// anything but one number from 0 to 255 on one line.
int ReadExitCode(std::string_view codeFile);
// True when DOSBox's shell refused to start the program (its DOS name):
// the program's output then begins with "Illegal command: " and that name.
bool ShellRefused(std::string_view output, std::string_view program);

// A DOS program's output as the terminal shows it: CR LF and LF as the host
// line end; CR, tab, backspace and bell as they are; every other code as its
// code page 437 character, in UTF-8 when utf8, else as an ASCII stand-in.
std::string HostText(std::string_view dosOutput, bool utf8);

// dosbox on the search path (a PATH value), or "" when it is not there.
std::string FindDosbox(std::string_view searchPath);

struct DosRunOptions {
  std::string dosbox;  // the emulator; empty: dosbox on $PATH
  // RunDosProgram only (a batch hands the output to its observer):
  int output = 1;        // where the child's output and refusals go
  bool utf8 = true;      // how characters beyond ASCII reach the output
  std::string tempRoot;  // where the private directory goes; empty:
                         // $TMPDIR when DOS can name it, else /tmp
};

// Runs the DOS program at the host path program with the argument text of
// its command, and answers as for a native child: exit code n gives n, an
// interrupt (SIGINT or SIGQUIT while it runs: DOSBox is stopped) 256, and
// -1 when nothing could be run, after a message on the output.
int RunDosProgram(const std::string& program, std::string_view arguments,
                  const DosRunOptions& options);

// Options for kaven's own runs: dosbox on $PATH, standard output, UTF-8 as
// the locale says.
DosRunOptions DefaultDosRunOptions();

}  // namespace kaven::host
