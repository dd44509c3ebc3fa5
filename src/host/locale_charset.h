// The character set of the user's locale.
#pragma once

namespace kaven::host {

// Whether the locale the environment names (LC_ALL, LC_CTYPE, LANG) uses
// UTF-8, under either spelling of its name.
bool LocaleIsUtf8();

}  // namespace kaven::host
