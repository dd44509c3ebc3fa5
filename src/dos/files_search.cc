// Searching for files: testing, counting, naming, sizing and deleting them.
#include <algorithm>
#include <limits>

#include "dos/dos_errors.h"
#include "dos/dos_path.h"
#include "dos/files.h"

namespace kaven {
namespace {

// A name slot of a listing holds 12 characters: longer names could not be
// named again from it, so listings leave them out.
constexpr size_t kNameSlot = 12;

// The matches of spec; false with the error number set when the search
// failed (nothing found counts as a failure here: 53).
bool Search(Dos& dos, std::string_view spec, std::vector<host::FoundFile>& found) {
  const auto checked = CheckedSpec(dos, spec);
  return checked && !Failed(dos, dos.fs.findFiles(*checked, found));
}

std::vector<host::FoundFile> Listable(std::vector<host::FoundFile> found) {
  std::erase_if(found, [](const host::FoundFile& f) { return f.name.size() > kNameSlot; });
  return found;
}

// Counts the listable matches, where finding nothing is no error.
int CountMatches(Dos& dos, std::string_view spec) {
  dos.error = 0;
  const auto checked = CheckedSpec(dos, spec);
  if (!checked) return 0;
  std::vector<host::FoundFile> found;
  const host::DosStatus status = dos.fs.findFiles(*checked, found);
  if (NothingMatched(status) || Failed(dos, status)) return 0;
  return static_cast<int>(Listable(std::move(found)).size());
}

}  // namespace

// Any match will do, long names too, where finding nothing is no error.
bool FileExists(Dos& dos, std::string_view spec) {
  dos.error = 0;
  const auto checked = CheckedSpec(dos, spec);
  if (!checked) return false;
  const host::DosStatus status = dos.fs.findAny(*checked);
  return !NothingMatched(status) && !Failed(dos, status);
}

int FileCount(Dos& dos, std::string_view spec) { return CountMatches(dos, spec); }

void ReadFileNames(Dos& dos, std::string_view spec, std::vector<std::string>& names) {
  dos.error = 0;
  std::vector<host::FoundFile> found;
  if (!Search(dos, spec, found)) return;
  found = Listable(std::move(found));
  if (found.empty()) dos.error = error_no::kFileNotFound;
  // A name found after the caller counted has no slot: the list stops.
  for (size_t i = 0; i < found.size() && i < names.size(); ++i) {
    std::string& slot = names[i];
    if (slot.size() < kNameSlot) {
      dos.error = error_no::kBufferTooSmall;
      return;
    }
    std::string name = found[i].name;
    name.resize(kNameSlot, ' ');
    slot.replace(0, kNameSlot, name);
  }
}

std::int32_t FileSize(Dos& dos, std::string_view spec) {
  dos.error = 0;
  std::vector<host::FoundFile> found;
  if (!Search(dos, spec, found)) return -1;
  return static_cast<std::int32_t>(
      std::min<std::int64_t>(found.front().size, std::numeric_limits<std::int32_t>::max()));
}

void DeleteFiles(Dos& dos, std::string_view spec) {
  const std::string_view cleaned = host::WithoutTrailingFill(spec);
  if (cleaned.empty() || cleaned.size() > kMaxSpecLength) return;
  std::vector<host::FoundFile> found;
  if (!dos.fs.findFiles(cleaned, found).ok()) return;
  const std::string directory(DirectoryPart(cleaned));
  for (const host::FoundFile& file : found)
    if (!dos.fs.remove(directory + file.name).ok()) return;
}

}  // namespace kaven
