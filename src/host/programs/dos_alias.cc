// Making aliases for directories DOS cannot name, and handing paths over in
// their aliased form.
#include "host/programs/dos_alias.h"

#include <system_error>

#include "host/files/dos_names.h"
#include "host/files/name_resolver.h"

namespace kaven::host {
namespace {

std::string InDirectory(const std::string& dosDirectory, std::string_view name) {
  return dosDirectory + (dosDirectory.ends_with('\\') ? "" : "\\") + UpperName(name);
}

bool HasParentStep(std::string_view word) {
  const DosPath path = ParseDosPath(word);
  for (const std::string& part : path.directories)
    if (part == "..") return true;
  // The last part is kept apart from the directories, so a word that ends in .. is caught only
  // here.
  return path.name == "..";
}

// A drive other than C: without a separator after it: relative to that
// drive's own current directory, which inside DOSBox is its root.
bool OtherDriveRelative(std::string_view word) {
  // D: and D:FOO match; D:\FOO has its separator, and C:FOO is left to the other checks.
  return word.size() >= 2 && word[1] == ':' && (word.size() == 2 || !IsSeparator(word[2])) &&
         word[0] != 'c' && word[0] != 'C';
}

// The host path a DOS path word names, its names found as on disk.
std::string HostPathOf(std::string_view word) {
  NameResolver resolver;
  return AbsoluteHostPath(resolver.resolve(ParseDosPath(word)).path);
}

}  // namespace

DosName DosAliases::directory(const std::string& hostDirectory) {
  // Normalised by its text alone, so that /a/./b and /a/b share one key and one alias.
  const std::string key = std::filesystem::path(hostDirectory).lexically_normal().string();
  DosName name = DosNameOf(key);
  // A name DOS accepts but longer than kDosDirectoryMax goes on to get an alias as well.
  if (name.ok() && name.name.size() <= kDosDirectoryMax) return name;
  if (auto known = made_.find(key); known != made_.end()) return {known->second, ""};
  // Entries are added only once their link exists, so the first alias is D1, the next D2, and a
  // failed attempt leaves its number free.
  const std::string alias = "D" + std::to_string(made_.size() + 1);
  std::error_code error;
  std::filesystem::create_directory_symlink(key, work_ / alias, error);
  if (error)
    return {"",
            "no alias for " + key + " could be made in " + work_.string() + ": " + error.message()};
  made_[key] = workDos_ + "\\" + alias;
  return {made_[key], ""};
}

DosName DosAliases::file(const std::string& hostPath) {
  DosName name = DosNameOf(hostPath);
  if (name.ok()) return name;
  const std::filesystem::path path(hostPath);
  const std::string own = path.filename().string();
  // An alias stands in for directories only, so a file's own name that DOS cannot take ends the
  // attempt.
  if (!IsDosFileName(own) || IsDosDeviceName(own))
    return {"", "DOS cannot name \"" + own + "\" (in " + hostPath + ")"};
  DosName directoryName = directory(path.parent_path().string());
  if (!directoryName.ok()) return directoryName;
  return {InDirectory(directoryName.name, own), ""};
}

DosName DosAliases::word(std::string_view word, const std::string& hostCurrent, bool currentAliased,
                         bool blankAfter) {
  std::string problem = DosPathProblem(word, hostCurrent);
  const bool relative = !ParseDosPath(word).absolute;
  // Inside an aliased current directory DOS takes .. as the parent of the link, which is the
  // private directory, not the real parent; such a word is rewritten even when DOS could name it.
  const bool moved =
      (currentAliased && relative && HasParentStep(word)) || OtherDriveRelative(word);
  if (problem.empty() && !moved) return {std::string(word), ""};
  if (word.size() >= 2 && word[1] == ':' && (word[0] == 'z' || word[0] == 'Z'))
    return {"", problem};
  const std::filesystem::path host(HostPathOf(word));
  std::error_code error;
  // Only the directory must exist, so a program can be given a file it is yet to create. Before a
  // blank the word itself must exist too: of C:\MY FILE only C:\MY arrives here.
  if (!std::filesystem::is_directory(host.parent_path(), error) ||
      (blankAfter && !std::filesystem::exists(host, error)))
    return {"", std::string(word) + " is not there (a blank cannot stand inside a DOS path)"};
  const std::string own = host.filename().string();
  // The directories on the way get aliases; the name itself cannot.
  if (!HasWildcards(own) && (!IsDosFileName(own) || IsDosDeviceName(own)))
    return {"", "DOS cannot name \"" + own + "\" in " + std::string(word)};
  DosName directoryName = directory(host.parent_path().string());
  if (!directoryName.ok()) return directoryName;
  return {InDirectory(directoryName.name, own), ""};
}

DosName DosAliases::tail(std::string_view arguments, const std::string& hostCurrent,
                         bool currentAliased) {
  DosName result;
  std::size_t start = 0;
  // With no break left, end is the length and start becomes one more, which ends the loop; a break
  // as the last character leaves one empty piece.
  while (start <= arguments.size()) {
    std::size_t end = arguments.find_first_of(kDosWordBreaks, start);
    if (end == std::string_view::npos) end = arguments.size();
    std::string_view piece = arguments.substr(start, end - start);
    if (LooksLikeDosPath(piece)) {
      const bool blankAfter = end < arguments.size() && arguments[end] == ' ';
      DosName handed = word(piece, hostCurrent, currentAliased, blankAfter);
      // One word that cannot be handed over fails the whole tail, and what was built so far is
      // dropped.
      if (!handed.ok()) return handed;
      result.name += handed.name;
    } else {
      result.name += piece;
    }
    // The break itself is copied as it stands, so the tail changes only within its path words.
    if (end < arguments.size()) result.name += arguments[end];
    start = end + 1;
  }
  return result;
}

}  // namespace kaven::host
