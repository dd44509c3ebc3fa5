// Finding a program by its name as a shell does: on the search path.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/host_files.h"

namespace kaven::programs {

// The search path where $PATH is not set.
inline constexpr std::string_view kDefaultSearchPath = "/usr/local/bin:/usr/bin:/bin";

// The first executable file named name in a directory of searchPath (a
// PATH value, whose empty entries are the current directory), as an
// absolute path; "" when there is none.
std::string FindOnSearchPath(host::HostFiles& files, std::string_view searchPath,
                             std::string_view name);

// The program a shell starts for name: name itself (from the current
// directory) when it holds a "/", else name on searchPath (the default one
// where unset); "" when no executable file is there.
std::string FindProgram(host::HostFiles& files, const std::optional<std::string>& searchPath,
                        std::string_view name);

}  // namespace kaven::programs
