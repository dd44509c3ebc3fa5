/*
 * Turns a host errno into the DosStatus the file layer answers with. Most errors map the same way
 * for every call; the kind of call matters only for sharing and lock conflicts and for EIO. No
 * path returns an ok status, not even for 0, so a caller must handle success before calling.
 */
#include "host/files/errno_status.h"

#include <cerrno>

namespace kaven::host {
namespace {

bool MovesBytes(CallKind kind) { return kind == CallKind::Read || kind == CallKind::Write; }

// A sharing or lock violation: refused on open, a device error while bytes
// are moved (as DOS raises it through its critical-error handler).
DosStatus Conflict(int extended, CallKind kind) {
  // EBUSY during a read gives code 83, device 12, extended 32; outside reads and writes it gives
  // code 5, no device error, extended 32.
  return MovesBytes(kind) ? DosStatus::DeviceError(device_code::kGeneralFailure, extended)
                          : DosStatus::Failed(dos_code::kAccessDenied, extended);
}

}  // namespace

DosStatus StatusFromErrno(int error, CallKind kind) {
  switch (error) {
    case ENOENT: return DosStatus::Failed(dos_code::kFileNotFound);
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG: return DosStatus::Failed(dos_code::kPathNotFound);
    case EACCES:
    case EPERM:
    case EISDIR:
    case EEXIST: return DosStatus::Failed(dos_code::kAccessDenied, dos_code::kAccessDenied);
    case ETXTBSY:
    case EBUSY: return Conflict(dos_code::kSharingViolation, kind);
    case ENOLCK:
    case EDEADLK: return Conflict(dos_code::kLockViolation, kind);
    case EMFILE:
    case ENFILE: return DosStatus::Failed(dos_code::kTooManyOpenFiles);
    case EBADF: return DosStatus::Failed(dos_code::kInvalidHandle);
    // The write-protect device code is 0, which is why -1 rather than 0 marks the absence of a
    // device error.
    case EROFS: return DosStatus::DeviceError(device_code::kWriteProtect);
    case ENOSPC:
    case EDQUOT:
    // Shares code 5 with a refused access; only the extended code 39 tells a full disk apart.
    case EFBIG: return DosStatus::Failed(dos_code::kAccessDenied, dos_code::kDiskFull);
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM: return DosStatus::DeviceError(device_code::kDriveNotReady);
    case EMEDIUMTYPE: return DosStatus::DeviceError(device_code::kUnknownMedia);
    case EXDEV: return DosStatus::Failed(dos_code::kNotSameDevice);
    case EIO:
      return DosStatus::DeviceError(kind == CallKind::Read ? device_code::kReadFault
                                                           : device_code::kGeneralFailure);
    default: return DosStatus::DeviceError(device_code::kGeneralFailure);
  }
}

}  // namespace kaven::host
