// How DOS names host paths: its 8.3 file names and device names, the DOS
// name of a host path, and the path words DOS can reach as written.
//
// A DOS session mounts every drive letter but Z: at the host root, so a
// DOS path names the host path of the same components; DOSBox finds names
// without regard to case and gives one of two names that differ only in
// case a made-up alias.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/host_files.h"

namespace kaven::programs {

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

// The names in host directories as DOS finds them, each directory read at
// most once in the life of this (one run), whatever its size.
class DirectoryNames {
 public:
  explicit DirectoryNames(host::HostFiles& files) : files_(files) {}

  // The entries of the directory that DOS cannot tell from name; none when
  // the directory cannot be read.
  const std::vector<std::string>& like(const std::string& directory, std::string_view name);

 private:
  using ByFoldedName = std::unordered_map<std::string, std::vector<std::string>>;
  host::HostFiles& files_;
  std::map<std::string, ByFoldedName> read_;
};

// The longest full DOS name DOSBox takes, and the longest current directory
// that leaves room for any DOS file name below it.
inline constexpr std::size_t kDosPathMax = 79;
inline constexpr std::size_t kDosDirectoryMax = kDosPathMax - 13;

// The DOS name of an absolute host path ("." and ".." taken out as text).
// Every component must be a DOS file name, no device name, and the only
// entry of its directory with that name when case is ignored.
DosName DosNameOf(DirectoryNames& names, std::string_view hostPath);

// Why DOSBox's command line cannot pass the command tail unchanged, or ""
// when it can: longer than a DOS command tail, a control character, a quote
// left open, "<", ">" or "|" outside quotes (redirection).
std::string TailProblem(std::string_view tail);

// The characters that end a word of a command tail or a response file line
// where a path may stand: blanks, switches, separators of answers.
inline constexpr std::string_view kDosWordBreaks = " \t;,+/\"=";
// A word that names a path: it holds a backslash or starts with a drive
// letter and a colon.
bool LooksLikeDosPath(std::string_view word);
// Why DOS cannot reach the path word as it stands, from the DOS current
// directory that is the host directory hostDirectory, or "": a component
// that is no DOS name or one of two entries DOS cannot tell apart, DOSBox's
// own drive Z: or the run's drive Y:.
std::string DosPathProblem(DirectoryNames& names, std::string_view word,
                           std::string_view hostDirectory);

}  // namespace kaven::programs
