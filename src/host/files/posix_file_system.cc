// Names, searches and attributes of the host file layer.
#include "host/files/posix_file_system.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "host/files/archive_mark.h"
#include "host/files/errno_status.h"

namespace kaven::host {
namespace {

// Every bit but the archive bit, which archiveSet tells.
int AttributesOf(const std::string& name, const struct stat& st, bool archiveSet) {
  int attributes = !name.empty() && name.front() == '.' ? attribute::kHidden : 0;
  if (S_ISDIR(st.st_mode)) return attributes | attribute::kDirectory;
  if (!(st.st_mode & S_IWUSR)) attributes |= attribute::kReadOnly;
  return archiveSet ? attributes | attribute::kArchive : attributes;
}

int AttributesOf(const std::string& name, const std::string& hostPath, const struct stat& st) {
  return AttributesOf(name, st, !S_ISDIR(st.st_mode) && ArchiveBitSet(hostPath, StampOf(st)));
}

DosStatus NotThere(int code) { return DosStatus::Failed(code); }

// A specification less its trailing fill; false for a NUL byte inside,
// which would end a name early on the host: such a path names nothing.
bool Unfilled(std::string_view dosPath, std::string_view& spec) {
  spec = WithoutTrailingFill(dosPath);
  return spec.find('\0') == std::string_view::npos;
}

// The path of a specification; false as Unfilled.
bool ParsedPath(std::string_view dosPath, DosPath& path) {
  std::string_view spec;
  if (!Unfilled(dosPath, spec)) return false;
  ParseDosPath(spec, path);
  return true;
}

// The status of a resolved path: the one the resolving read, else read now.
// 0, or the errno of the failed stat.
int StatusOf(const NameResolver::Resolved& r, struct stat& st) {
  if (r.statusKnown) {
    st = r.status;
    return 0;
  }
  return stat(r.path.c_str(), &st) == 0 ? 0 : errno;
}

}  // namespace

NameResolver::Resolved PosixFileSystem::resolve(std::string_view dosPath) {
  DosPath path;
  if (!ParsedPath(dosPath, path)) return {3, {}, {}, {}};
  return names_.resolve(path);
}

// The path goes to another program, which may change any directory.
std::string PosixFileSystem::hostPath(std::string_view dosPath) {
  names_.distrust();
  std::string_view spec = WithoutTrailingFill(dosPath);
  spec = spec.substr(0, spec.find('\0'));
  return AbsoluteHostPath(names_.resolve(ParseDosPath(spec)).path);
}

std::string PosixFileSystem::currentDirectory() {
  std::string path(4096, '\0');
  if (getcwd(path.data(), path.size()) == nullptr) return std::string(1, kDrive) + ":/";
  path.resize(path.find('\0'));
  return std::string(1, kDrive) + ":" + path;
}

DosStatus PosixFileSystem::findFiles(std::string_view spec, std::vector<FoundFile>& found) {
  found.clear();
  const NameResolver::Resolved r = resolve(spec);
  if (r.code == 3) return NotThere(3);
  struct stat st;
  if (!HasWildcards(r.name)) {
    if (r.code != 0 || StatusOf(r, st) != 0 || !S_ISREG(st.st_mode)) return NotThere(2);
    found.push_back({r.name, AttributesOf(r.name, r.path, st), st.st_size});
    return {};
  }
  const std::vector<std::string>* names = names_.names(r.directory);
  if (names == nullptr) return NotThere(3);
  for (const std::string& name : *names) {
    // A name holding a backslash cannot be named again in DOS text.
    if (name.find('\\') != std::string::npos || !MatchesWildcards(r.name, name)) continue;
    const std::string path = JoinHostPath(r.directory, name);
    if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
      found.push_back({name, AttributesOf(name, path, st), st.st_size});
  }
  return found.empty() ? NotThere(2) : DosStatus{};
}

// The modules of a build sit in one directory: their directories are taken
// apart once, and only the name after them anew.
bool PosixFileSystem::parseLast(std::string_view dosPath) {
  std::string_view spec;
  if (!Unfilled(dosPath, spec)) return false;
  const size_t cut = spec.find_last_of("\\/");
  const std::string_view directories = spec.substr(0, cut == std::string_view::npos ? 0 : cut + 1);
  if (cut == std::string_view::npos || directories != parsedDirectory_) {
    ParseDosPath(spec, parsed_);
    parsedDirectory_.assign(directories);
  } else {
    parsed_.name.assign(spec.substr(cut + 1));
  }
  return true;
}

// A name without wildcards needs no archive mark: a stat, or the listing of
// a directory that a build looks into again and again, answers.
DosStatus PosixFileSystem::findAny(std::string_view spec) {
  if (!parseLast(spec)) return NotThere(3);
  const DosPath& path = parsed_;
  if (HasWildcards(path.name)) {
    std::vector<FoundFile> found;
    return findFiles(spec, found);
  }
  const int code = names_.regularFile(path);
  return code == 0 ? DosStatus{} : NotThere(code);
}

DosStatus PosixFileSystem::getAttributes(std::string_view path, int& attributes) {
  attributes = 0;
  const NameResolver::Resolved r = resolve(path);
  if (r.code != 0) return NotThere(r.code);
  struct stat st;
  if (const int error = StatusOf(r, st)) return StatusFromErrno(error, CallKind::Name);
  attributes = AttributesOf(r.name, r.path, st);
  return {};
}

DosStatus PosixFileSystem::setAttributes(std::string_view path, int attributes) {
  const NameResolver::Resolved r = resolve(path);
  if (r.code != 0) return NotThere(r.code);
  if (attributes & (attribute::kVolume | attribute::kDirectory))
    return DosStatus::Failed(dos_code::kAccessDenied, dos_code::kAccessDenied);
  struct stat st;
  if (const int error = StatusOf(r, st)) return StatusFromErrno(error, CallKind::Name);
  const bool readOnly = attributes & attribute::kReadOnly;
  const bool readOnlyNow = !(st.st_mode & S_IWUSR);
  if (readOnly != readOnlyNow && chmod(r.path.c_str(), (st.st_mode & 07777) ^ S_IWUSR) != 0)
    return StatusFromErrno(errno, CallKind::Name);
  if (S_ISDIR(st.st_mode)) return {};
  return ChangeArchiveBit(r.path, StampOf(st), attributes & attribute::kArchive);
}

// One stat gives the stamp, the mark the archive bit: the two system calls
// of an up-to-date module in a no-op build.  Within a build both look up
// the name as written in its open directory, not a whole path: an exact
// match wins, and only a name that is not there so is looked for without
// regard to case.
DosStatus PosixFileSystem::stampFile(std::string_view spec, int& attributes, FileStamp& stamp) {
  attributes = -1;
  stamp = {};
  if (!parseLast(spec)) return NotThere(3);
  const DosPath& path = parsed_;
  if (HasWildcards(path.name)) return findAny(spec);
  NameResolver::OpenDirectory directory;
  struct stat st;
  if (!path.name.empty() && names_.openDirectory(path, directory) &&
      fstatat(directory.fd, path.name.c_str(), &st, 0) == 0) {
    if (!S_ISREG(st.st_mode)) return NotThere(2);
    stamp = StampOf(st);
    attributes = AttributesOf(path.name, st,
                              ArchiveBitSetAt(directory.fd, *directory.path, path.name, stamp));
    return {};
  }
  const NameResolver::Resolved r = names_.resolve(path);
  if (r.code != 0) return NotThere(r.code);
  if (StatusOf(r, st) != 0 || !S_ISREG(st.st_mode)) return NotThere(2);
  attributes = AttributesOf(r.name, r.path, st);
  stamp = StampOf(st);
  return {};
}

// The file is looked at afresh: the stamp was taken before its compiler
// started, and an editor may have saved it since.
DosStatus PosixFileSystem::clearArchiveBit(std::string_view path, const FileStamp& stamp) {
  const NameResolver::Resolved r = resolve(path);
  if (r.code != 0) return NotThere(r.code);
  struct stat st;
  if (const int error = StatusOf(r, st)) return StatusFromErrno(error, CallKind::Name);
  if (!S_ISREG(st.st_mode) || StampOf(st) != stamp) return {};
  return ChangeArchiveBit(r.path, stamp, false);
}

DosStatus PosixFileSystem::remove(std::string_view path) {
  const NameResolver::Resolved r = resolve(path);
  if (r.code != 0) return NotThere(r.code);
  struct stat st;
  if (lstat(r.path.c_str(), &st) != 0) return StatusFromErrno(errno, CallKind::Name);
  if (S_ISDIR(st.st_mode) || (S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR)))
    return DosStatus::Failed(dos_code::kAccessDenied, dos_code::kAccessDenied);
  if (unlink(r.path.c_str()) != 0) return StatusFromErrno(errno, CallKind::Create);
  names_.forget();
  return {};
}

DosStatus PosixFileSystem::rename(std::string_view from, std::string_view to) {
  const NameResolver::Resolved source = resolve(from);
  if (source.code != 0) return NotThere(source.code);
  const NameResolver::Resolved target = resolve(to);
  if (target.code == 3) return NotThere(3);
  if (target.code == 0 || target.name.empty())
    return DosStatus::Failed(dos_code::kAccessDenied, dos_code::kAccessDenied);
  if (std::rename(source.path.c_str(), target.path.c_str()) != 0)
    return StatusFromErrno(errno, CallKind::Create);
  names_.forget();
  return {};
}

}  // namespace kaven::host
