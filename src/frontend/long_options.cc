/*
 * Separates the --data-dir option from the program's other arguments, which keep their order and
 * can then be joined with blanks into the DOS command tail.
 */
#include "frontend/long_options.h"

#include <string_view>

namespace kaven {
namespace {

constexpr std::string_view kDataDir = "--data-dir";

}  // namespace

LongOptions TakeLongOptions(const std::vector<std::string>& arguments) {
  LongOptions options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& word = arguments[i];
    if (word.starts_with(std::string(kDataDir) + "=")) {
      options.dataDirectory = word.substr(kDataDir.size() + 1);
    } else if (word == kDataDir && i + 1 < arguments.size()) {
      options.dataDirectory = arguments[++i];
    } else if (word == kDataDir) {
      options.error = "kaven: --data-dir needs a directory";
    } else {
      options.rest.push_back(word);
      continue;
    }
    // Catches "--data-dir=" and an empty next word. Ordinary arguments skip this test by the
    // continue above, or each would raise the error while no directory is given.
    if (options.dataDirectory.empty()) options.error = "kaven: --data-dir needs a directory";
  }
  return options;
}

std::string CommandTail(const std::vector<std::string>& arguments) {
  std::string tail;
  for (const std::string& word : arguments) {
    if (!tail.empty()) tail += ' ';
    tail += word;
  }
  return tail;
}

}  // namespace kaven
