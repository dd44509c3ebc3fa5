// Host failures in DOS terms.
#pragma once

#include "host/file_system.h"

namespace kaven::host {

// What kind of call failed: the same host condition reads differently when
// a file is being opened or made than when its bytes are moved.
enum class CallKind { Name, Open, Create, Read, Write };

DosStatus StatusFromErrno(int error, CallKind kind);

// Access denied, as the layer refuses a call itself.
inline DosStatus Denied() {
  return DosStatus::Failed(dos_code::kAccessDenied, dos_code::kAccessDenied);
}

}  // namespace kaven::host
