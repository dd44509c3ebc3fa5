// DOS programs on a Linux host: telling them from native programs, and
// running them through DOSBox, unseen, as if kaven had started them itself.
//
// A run mounts every drive letter but Z: at the host root, so the DOS paths
// kaven builds name the same files inside; the DOS current directory is the
// host's.  A batch file in a private directory runs the program with its
// output redirected to a file and its input from NUL, then writes the exit
// code through an IF ERRORLEVEL ladder.  After the run the output is copied
// to kaven's standard output, each CR LF as the host's line end.
//
// What DOS cannot reach is refused before anything runs: a path component
// that is no DOS name (DOSBox would show it under an alias), a current
// directory DOS cannot name, a command tail its command line would change,
// DOSBox missing.  The refusal is a message on the output and status -1.
#pragma once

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
// left open, "<", ">" or "|" outside quotes (redirection), or a path in it
// with a component DOS cannot name.  Relative paths are looked up from
// hostDirectory.
std::string ArgumentProblem(std::string_view arguments, std::string_view hostDirectory);

// One run, in DOS names.
struct DosRunPlan {
  std::string program;    // full name of the program
  std::string directory;  // the current directory
  std::string arguments;  // the argument text, after the blank that ends the name
  std::string work;       // the private directory of the run
};

// The names of the files of one run, inside its private directory.
inline constexpr std::string_view kBatchFile = "RUN.BAT";
inline constexpr std::string_view kOutputFile = "OUT.TXT";
inline constexpr std::string_view kCodeFile = "CODE.TXT";
inline constexpr std::string_view kConfigFile = "dosbox.conf";
inline constexpr std::string_view kLogFile = "dosbox.log";

// DOSBox's configuration for one run: no window, no sound, no devices, the
// drives mounted, the batch file called, and DOSBox ended.
std::string DosboxConfiguration(const DosRunPlan& plan);
// The batch file: into the current directory, the program with its output
// and input redirected, then the ladder that writes the exit code.
std::string DosBatchFile(const DosRunPlan& plan);
// The exit code from the code file the ladder wrote, or -1 when it holds
// anything but one number from 0 to 255 on one line.
int ReadExitCode(std::string_view codeFile);
// True when DOSBox's shell refused to start the program: its output then
// begins with "Illegal command: " and the program's name.
bool ShellRefused(std::string_view output, const DosRunPlan& plan);

// A DOS program's output as the terminal shows it: CR LF and LF as the host
// line end; CR, tab, backspace and bell as they are; every other code as its
// code page 437 character, in UTF-8 when utf8, else as an ASCII stand-in.
std::string HostText(std::string_view dosOutput, bool utf8);

// dosbox on the search path (a PATH value), or "" when it is not there.
std::string FindDosbox(std::string_view searchPath);

struct DosRunOptions {
  std::string dosbox;    // the emulator; empty: dosbox on $PATH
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
