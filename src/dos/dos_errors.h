// How the file services turn the host layer's answers into error numbers.
#pragma once

#include <optional>
#include <string_view>

#include "dos/files.h"
#include "host/files/dos_names.h"

namespace kaven {

// Error numbers the file services set themselves.
namespace error_no {
inline constexpr int kOutOfMemory = 7;
inline constexpr int kOutOfStringSpace = 14;
inline constexpr int kBadFileNumber = 52;
inline constexpr int kFileNotFound = 53;
inline constexpr int kDiskFull = 61;
inline constexpr int kInputPastEnd = 62;
inline constexpr int kBadFileName = 64;
inline constexpr int kDirectoryFull = 67;
inline constexpr int kAccessDenied = 75;
inline constexpr int kBufferTooSmall = 83;
inline constexpr int kLockingConflict = 85;
inline constexpr int kSharingConflict = 86;
inline constexpr int kReadOnlyConflict = 87;
inline constexpr int kTooFewElements = 100;
}  // namespace error_no

// A file specification holds at most this many characters (but those of
// kaven's own files: OwnFileAccess).
inline constexpr size_t kMaxSpecLength = 64;

// The specification without its trailing blanks and NULs, or nothing (and
// error 64) when it is empty, too long or holds a NUL byte inside.
std::optional<std::string_view> CheckedSpec(Dos& dos, std::string_view spec);

// The same for a file about to be made: a name (the last component) holding
// a wildcard, "*" or "?", names no one file, and is refused with error 64
// too.
std::optional<std::string_view> CheckedNewSpec(Dos& dos, std::string_view spec);

// The error number of a failed call of the host layer.
int ErrorNumberFor(const host::DosStatus& status);
// The same, with access denied refined as an open reports it: a sharing or
// lock violation.
int OpenErrorNumber(const host::DosStatus& status);
// The same, with access denied refined as a create reports it: the name
// cannot be made at all, or names a read-only file.
int CreateErrorNumber(Dos& dos, std::string_view spec, const host::DosStatus& status);

// A search that found nothing, which a test for existence takes as no error.
bool NothingMatched(const host::DosStatus& status);

// Sets the error number from status when it is a failure; true when it is.
bool Failed(Dos& dos, const host::DosStatus& status);

}  // namespace kaven
