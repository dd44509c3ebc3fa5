/*
 * Checks file specifications before use and translates failed host calls into error numbers. The
 * specification checks and Failed store their number in dos.error, while the ErrorNumber functions
 * only return one. The open and create variants look at access denied first and leave other
 * failures to ErrorNumberFor, which falls back on the two tables.
 */
#include "dos/dos_errors.h"

#include <array>

#include "dos/dos_path.h"
#include "host/files/dos_names.h"

namespace kaven {
namespace {

constexpr int kUndefined = 127;

// Operating-system error codes 0 to 33; higher codes give 127 as well.  The
// codes from 19 on also stand for the services' own conditions.
constexpr std::array<int, 34> kByCode = {
    kUndefined, kUndefined, 53,         76,         78,         75,         52,
    kUndefined, kUndefined, kUndefined, kUndefined, kUndefined, kUndefined, kUndefined,
    kUndefined, 77,         75,         74,         53,         64,         58,
    61,         67,         62,         80,         81,         82,         83,
    84,         73,         85,         86,         87,         kUndefined};

// Device error codes of the critical-error handler, 0 to 12.
constexpr std::array<int, 13> kByDevice = {70, 68, 71, 57, 57, 57, 57, 72, 57, 27, 25, 57, 57};

int ByCode(int code) {
  return code >= 0 && code < static_cast<int>(kByCode.size()) ? kByCode[static_cast<size_t>(code)]
                                                              : kUndefined;
}

bool AccessDenied(const host::DosStatus& status) {
  return status.device < 0 && status.code == host::dos_code::kAccessDenied;
}

}  // namespace

std::optional<std::string_view> CheckedSpec(Dos& dos, std::string_view spec) {
  // The length is measured after trimming, so a padded field longer than 64 characters passes when
  // its text fits.
  const std::string_view cleaned = host::WithoutTrailingFill(spec);
  if (cleaned.empty() || (cleaned.size() > kMaxSpecLength && !dos.ownFiles) ||
      cleaned.find('\0') != std::string_view::npos) {
    dos.error = error_no::kBadFileName;
    return std::nullopt;
  }
  return cleaned;
}

std::optional<std::string_view> CheckedNewSpec(Dos& dos, std::string_view spec) {
  const auto checked = CheckedSpec(dos, spec);
  // Only the last component is searched: C:A*.TXT is refused here, a wildcard in the directory
  // part is not.
  if (checked && host::HasWildcards(NamePart(*checked))) {
    dos.error = error_no::kBadFileName;
    return std::nullopt;
  }
  return checked;
}

// The order decides: sharing and lock violations win over a device error, which wins over disk
// full, so device 2 gives 71 even when extended says the disk is full. A negative device means no
// device error.
int ErrorNumberFor(const host::DosStatus& status) {
  if (status.extended == host::dos_code::kSharingViolation) return error_no::kSharingConflict;
  if (status.extended == host::dos_code::kLockViolation) return error_no::kLockingConflict;
  if (status.device >= 0)
    return status.device < static_cast<int>(kByDevice.size())
               ? kByDevice[static_cast<size_t>(status.device)]
               : kUndefined;
  if (status.extended == host::dos_code::kDiskFull) return error_no::kDiskFull;
  return ByCode(status.code);
}

int OpenErrorNumber(const host::DosStatus& status) {
  // Returning here keeps plain access denied at 75 even when extended reports a full disk, which
  // ErrorNumberFor would turn into 61.
  if (AccessDenied(status) && status.extended != host::dos_code::kSharingViolation &&
      status.extended != host::dos_code::kLockViolation)
    return error_no::kAccessDenied;
  return ErrorNumberFor(status);
}

int CreateErrorNumber(Dos& dos, std::string_view spec, const host::DosStatus& status) {
  if (!AccessDenied(status)) return ErrorNumberFor(status);
  int attributes = 0;
  // Looking the name up tells the cases apart: unreadable attributes give 67, and the read-only
  // bit is tested before disk full.
  if (!dos.fs.getAttributes(spec, attributes).ok()) return error_no::kDirectoryFull;
  if (attributes & host::attribute::kReadOnly) return error_no::kReadOnlyConflict;
  return status.extended == host::dos_code::kDiskFull ? error_no::kDiskFull
                                                      : error_no::kAccessDenied;
}

bool Failed(Dos& dos, const host::DosStatus& status) {
  // Success leaves dos.error untouched, so an earlier error stays in it.
  if (status.ok()) return false;
  dos.error = ErrorNumberFor(status);
  return true;
}

bool NothingMatched(const host::DosStatus& status) {
  // A device error never counts as an empty search, whatever code holds.
  return status.device < 0 && status.code == host::dos_code::kFileNotFound;
}

}  // namespace kaven
