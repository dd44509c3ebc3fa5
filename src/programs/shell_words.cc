#include "programs/shell_words.h"

namespace kaven::programs {
namespace {

constexpr std::string_view kSeparators = " \t\n";
constexpr std::string_view kEscapedInDoubleQuotes = "$`\"\\\n";

// Reads one word from text at i, quotes and backslashes taken away; false
// when a quote is left open or a backslash has nothing after it.
bool TakeWord(std::string_view text, std::size_t& i, std::string& word) {
  while (i < text.size() && kSeparators.find(text[i]) == std::string_view::npos) {
    const char c = text[i++];
    if (c == '\\') {
      if (i == text.size()) return false;
      if (text[i] != '\n') word += text[i];
      ++i;
    } else if (c == '\'') {
      const std::size_t end = text.find('\'', i);
      if (end == std::string_view::npos) return false;
      word.append(text.substr(i, end - i));
      i = end + 1;
    } else if (c == '"') {
      for (;;) {
        if (i == text.size()) return false;
        const char d = text[i++];
        if (d == '"') break;
        if (d == '\\' && i < text.size() &&
            kEscapedInDoubleQuotes.find(text[i]) != std::string_view::npos) {
          if (text[i] != '\n') word += text[i];
          ++i;
        } else {
          word += d;
        }
      }
    } else {
      word += c;
    }
  }
  return true;
}

}  // namespace

std::optional<std::vector<std::string>> ShellWords(std::string_view text) {
  std::vector<std::string> words;
  std::size_t i = 0;
  for (;;) {
    // A backslash before a line end joins the lines, also between words.
    while (i < text.size() && (kSeparators.find(text[i]) != std::string_view::npos ||
                               text.substr(i, 2) == "\\\n"))
      i += text[i] == '\\' ? 2 : 1;
    if (i == text.size()) return words;
    std::string word;
    if (!TakeWord(text, i, word)) return std::nullopt;
    words.push_back(std::move(word));
  }
}

}  // namespace kaven::programs
