// Making aliases for directories DOS cannot name, and handing paths over in
// their aliased form.
#include "programs/dos_aliases.h"

#include <filesystem>

#include "host/files/dos_names.h"

namespace kaven::programs {
namespace {

using Path = std::filesystem::path;  // names only: the disk is the host's

std::string InDirectory(const std::string& dosDirectory, std::string_view name) {
  return dosDirectory + (dosDirectory.ends_with('\\') ? "" : "\\") + host::UpperName(name);
}

bool HasParentStep(std::string_view word) {
  const host::DosPath path = host::ParseDosPath(word);
  for (const std::string& part : path.directories)
    if (part == "..") return true;
  // A word that ends in .. may carry it as its name, not among its directories.
  return path.name == "..";
}

// A drive other than C: without a separator after it: relative to that
// drive's own current directory, which inside DOSBox is its root.
bool OtherDriveRelative(std::string_view word) {
  return word.size() >= 2 && word[1] == ':' && (word.size() == 2 || !host::IsSeparator(word[2])) &&
         word[0] != 'c' && word[0] != 'C';
}

bool OnDriveZ(std::string_view word) {
  return word.size() >= 2 && word[1] == ':' && (word[0] == 'z' || word[0] == 'Z');
}

}  // namespace

// Paths are normalised first, so a/b/../c and a/c share one alias. The first link made is D1 in
// the work directory; a failed link is not recorded, so its number is tried again.
DosName DosAliases::directory(const std::string& hostDirectory) {
  const std::string key = Path(hostDirectory).lexically_normal().string();
  if (auto known = made_.find(key); known != made_.end()) return {known->second, ""};
  DosName name = DosNameOf(names_, key);
  // A name DOS could read but longer than kDosDirectoryMax gets an alias as well.
  if (name.ok() && name.name.size() <= kDosDirectoryMax) return name;
  const std::string alias = "D" + std::to_string(made_.size() + 1);
  const std::string error = files_.makeDirectoryLink(key, (Path(work_) / alias).string());
  if (!error.empty())
    return {"", "no alias for " + key + " could be made in " + work_ + ": " + error};
  made_[key] = workDos_ + "\\" + alias;
  return {made_[key], ""};
}

// Only the directory can be replaced by an alias, so the file's own name must already be one DOS
// accepts.
DosName DosAliases::file(const std::string& hostPath) {
  DosName name = DosNameOf(names_, hostPath);
  if (name.ok()) return name;
  const Path path(hostPath);
  const std::string own = path.filename().string();
  if (!IsDosFileName(own) || IsDosDeviceName(own))
    return {"", "DOS cannot name \"" + own + "\" (in " + hostPath + ")"};
  DosName directoryName = directory(path.parent_path().string());
  if (!directoryName.ok()) return directoryName;
  return {InDirectory(directoryName.name, own), ""};
}

// Hands the word back untouched when DOS can name it and it leads to the same place there.
// Otherwise it is resolved to a host path and rebuilt from an aliased directory and the last name.
DosName DosAliases::word(std::string_view word, const DosHere& here, bool blankAfter) {
  std::string problem = DosPathProblem(names_, word, here.host);
  const bool relative = !host::ParseDosPath(word).absolute;
  // Inside an aliased directory, .. would lead to the directory that holds the alias and not to
  // the real parent.
  const bool moved = (here.aliased && relative && HasParentStep(word)) || OtherDriveRelative(word);
  if (problem.empty() && !moved) return {std::string(word), ""};
  if (OnDriveZ(word)) return {"", problem};
  const Path hostPath(dos_.hostPath(word));
  // A directory is reached as a whole, through its own alias if need be.
  if (files_.isDirectory(hostPath.string())) return directory(hostPath.string());
  // The directory must exist, but the file need not, since it may be one still to be written. With
  // a blank after it the word may be just the front of a longer path, so then it must exist.
  if (!files_.isDirectory(hostPath.parent_path().string()) ||
      (blankAfter && !files_.exists(hostPath.string())))
    return {"", std::string(word) + " is not there" +
                    (blankAfter ? " (a blank cannot stand inside a DOS path)" : "")};
  const std::string own = hostPath.filename().string();
  // The directories on the way get aliases; the name itself cannot.
  if (!host::HasWildcards(own) && (!IsDosFileName(own) || IsDosDeviceName(own)))
    return {"", "DOS cannot name \"" + own + "\" in " + std::string(word)};
  DosName directoryName = directory(hostPath.parent_path().string());
  if (!directoryName.ok()) return directoryName;
  return {InDirectory(directoryName.name, own), ""};
}

// Joins the words back into one command tail, changing only the paths. The first path that cannot
// be handed over ends the work, and its error is returned instead of a partial tail.
DosName DosAliases::tail(std::span<const Word> words, const DosHere& here) {
  DosName result;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (!words[i].isPath) {
      result.name += words[i].text;
      continue;
    }
    const bool blankAfter = i + 1 < words.size() && words[i + 1].text.starts_with(' ');
    DosName handed = word(words[i].text, here, blankAfter);
    if (!handed.ok()) return handed;
    result.name += handed.name;
  }
  return result;
}

}  // namespace kaven::programs
