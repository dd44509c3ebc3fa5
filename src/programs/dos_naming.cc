/*
 * Checks names and paths against DOS's rules and reports objections as text, an empty string
 * meaning none. Two walks do the path work: DosNameOf takes a host path apart and builds its C:
 * name, while DosPathProblem follows a word written in DOS form through WalkProblem. Both ask
 * DirectoryNames::like which entries share a name once case is ignored, so a directory's listing
 * is fixed at its first use for as long as that object lives.
 */
#include "programs/dos_naming.h"

#include <filesystem>
#include <vector>

#include "host/files/dos_names.h"
#include "programs/session_script.h"

namespace kaven::programs {
namespace {

using host::FoldedName;
using host::UpperLetter;
using host::UpperName;
using Path = std::filesystem::path;  // names only: the disk is the host's

constexpr std::string_view kNameMarks = "!#$%&'()-@^_`{}~";
constexpr std::string_view kDevices[] = {"CON",  "NUL",  "AUX",  "PRN",  "COM1", "COM2",
                                         "COM3", "COM4", "LPT1", "LPT2", "LPT3", "CLOCK$"};
constexpr std::size_t kTailMax = 126;  // a DOS command tail, less its count and CR

bool IsNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         kNameMarks.find(c) != std::string_view::npos;
}

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// names must hold at least two entries; the callers test size() > 1 first.
std::string TwinProblem(const std::vector<std::string>& names, const Path& dir) {
  return Quoted(names[0]) + " and " + Quoted(names[1]) + " in " + dir.string() +
         " are one name to DOS";
}

// Walks the components of a DOS path from a host directory: each must be a
// DOS name, and, as far as the path exists, the only entry of its name.
// word: the path as the command gave it.
std::string WalkProblem(DirectoryNames& names, Path at, std::string_view dosPath,
                        std::string_view word) {
  bool onDisk = true;
  std::size_t start = 0;
  while (start <= dosPath.size()) {
    std::size_t end = dosPath.find('\\', start);
    if (end == std::string_view::npos) end = dosPath.size();
    std::string_view part = dosPath.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      at = at.parent_path();
      continue;
    }
    // A wildcard ends the check with no objection, so the components after it are not looked at.
    if (part.find_first_of("*?") != std::string_view::npos) return "";
    if (!IsDosFileName(part)) return "DOS cannot name " + Quoted(part) + " in " + std::string(word);
    // Below a component that does not exist there is no listing to compare with, so later ones
    // need only be well-formed names.
    if (!onDisk) continue;
    const std::vector<std::string>& like = names.like(at.string(), part);
    if (like.size() > 1) return TwinProblem(like, at);
    onDisk = like.size() == 1;
    // The entry's own spelling goes into the host path, since the host may tell case apart: SRC in
    // the word may be src on disk.
    if (onDisk) at /= like[0];
  }
  return "";
}

// Why DOS cannot name the component part of the host directory at.
std::string ComponentProblem(DirectoryNames& names, const Path& at, const std::string& part) {
  if (!IsDosFileName(part))
    return "DOS cannot name " + Quoted(part) + " (in " + (at / part).string() + ")";
  if (IsDosDeviceName(part))
    return Quoted(part) + " is a DOS device name (in " + (at / part).string() + ")";
  const std::vector<std::string>& like = names.like(at.string(), part);
  return like.size() > 1 ? TwinProblem(like, at) : std::string();
}

}  // namespace

bool IsDosFileName(std::string_view name) {
  std::size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  // A dot needs an extension after it, so "FOO." is refused. A second dot, as in A.B.C, lands in
  // ext and fails IsNameChar.
  if (dot != std::string_view::npos && ext.empty()) return false;
  for (char c : base)
    if (!IsNameChar(c)) return false;
  for (char c : ext)
    if (!IsNameChar(c)) return false;
  return true;
}

bool IsDosDeviceName(std::string_view name) {
  // Only the part before the first dot counts, so nul.txt is NUL.
  std::string base = UpperName(name.substr(0, name.find('.')));
  for (std::string_view device : kDevices)
    if (base == device) return true;
  return false;
}

const std::vector<std::string>& DirectoryNames::like(const std::string& directory,
                                                    std::string_view name) {
  static const std::vector<std::string> kNone;
  // The directory is entered even when it lists nothing, so it is not read again. Returned
  // references stay good while this object lives, as map nodes do not move and a stored listing is
  // not changed.
  auto [at, fresh] = read_.try_emplace(directory);
  if (fresh)
    for (std::string& entry : files_.listDirectory(directory))
      at->second[FoldedName(entry)].push_back(std::move(entry));
  const auto found = at->second.find(FoldedName(name));
  return found == at->second.end() ? kNone : found->second;
}

DosName DosNameOf(DirectoryNames& names, std::string_view hostPath) {
  DosName result;
  if (hostPath.empty() || hostPath[0] != '/') {
    result.problem = std::string(hostPath) + " is not a full path";
    return result;
  }
  std::vector<std::string> parts;
  Path at = "/";
  for (const auto& piece : Path(std::string(hostPath)).relative_path()) {
    std::string part = piece.string();
    if (part.empty() || part == ".") continue;
    // A component is checked before a later ".." takes it out, so /a/b/../c.txt gives C:\A\C.TXT
    // but needs b to be a good name too. At the root ".." changes nothing.
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      at = at.parent_path();
      continue;
    }
    result.problem = ComponentProblem(names, at, part);
    if (!result.ok()) return result;
    parts.push_back(UpperName(part));
    at /= part;
  }
  result.name = "C:";
  for (const std::string& part : parts) result.name += "\\" + part;
  // The root needs its backslash: "C:" alone means the current directory of the drive.
  if (parts.empty()) result.name += "\\";
  if (result.name.size() > kDosPathMax)
    result.problem = result.name + " is longer than the " + std::to_string(kDosPathMax) +
                     " characters of a DOS path";
  return result;
}

std::string TailProblem(std::string_view tail) {
  // With the one added, a tail of 125 characters passes and one of 126 is refused.
  if (tail.size() + 1 > kTailMax)
    return "its command tail is longer than the " + std::to_string(kTailMax) +
           " characters DOS passes";
  bool quoted = false;
  for (char c : tail) {
    auto u = static_cast<unsigned char>(c);
    if (u < 32 && c != '\t') return "its command tail holds a control character";
    // Redirection marks count only outside quotes: "a>b" passes with its quotes and is refused
    // without them.
    if (c == '"') quoted = !quoted;
    if (!quoted && (c == '<' || c == '>' || c == '|'))
      return std::string("its command tail holds \"") + c +
             "\", which DOSBox's command line takes as a redirection";
  }
  if (quoted) return "its command tail leaves a quote open";
  return "";
}

bool LooksLikeDosPath(std::string_view word) {
  bool drive = word.size() >= 2 && word[1] == ':' && IsNameChar(word[0]) &&
               UpperLetter(word[0]) >= 'A' && UpperLetter(word[0]) <= 'Z';
  return drive || word.find('\\') != std::string_view::npos;
}

std::string DosPathProblem(DirectoryNames& names, std::string_view word,
                           std::string_view hostDirectory) {
  Path from{std::string(hostDirectory)};
  std::string_view path = word;
  if (path.size() >= 2 && path[1] == ':') {
    const char drive = UpperLetter(path[0]);
    if (drive == 'Z') return "drive Z: in " + std::string(word) + " is DOSBox's own";
    if (drive == kWorkDrive)
      return std::string("drive ") + kWorkDrive + ": in " + std::string(word) +
             " holds kaven's own files in DOSBox";
    path.remove_prefix(2);
  }
  // With a leading backslash the walk starts at the host root, so C:\SRC\A.C looks for SRC in /
  // and then for A.C in the entry found.
  if (!path.empty() && path[0] == '\\') from = "/";
  return WalkProblem(names, from, path, word);
}

}  // namespace kaven::programs
