// The words of a command held in a variable such as $VISUAL, split as a
// shell splits a simple command, without a shell.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kaven::programs {

// The words of text as a POSIX shell splits a simple command, with nothing
// expanded ($, ~ and wildcards stay as they are): blanks, tabs and line
// ends separate words; a backslash keeps the character after it; single
// quotes keep everything up to the next one; double quotes keep everything
// up to the next one but a backslash before $ ` " \ or a line end.  A
// backslash before a line end joins the lines.  Nothing when a quote is
// left open or the text ends in a backslash.
std::optional<std::vector<std::string>> ShellWords(std::string_view text);

}  // namespace kaven::programs
