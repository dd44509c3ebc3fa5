/*
 * Splits a typed command tail into path and text words, joins words back into one text or into an
 * argument vector, and works through a list one command at a time. The list loop runs each command
 * through the function its caller supplies and tells the observer of the start, any interrupt and
 * the end, in that order.
 */
#include "programs/program_runner.h"

#include <algorithm>

#include "programs/dos_naming.h"

namespace kaven::programs {

std::string Command::tail() const {
  std::string text;
  for (const Word& word : words) text += word.text;
  return text;
}

void RunInTurn(std::span<const Command> commands, RunObserver& observer,
               const std::function<TurnEnd(const Command&)>& runOne) {
  bool allWell = true;
  for (std::size_t i = 0; i < commands.size(); ++i) {
    // This ends the whole list: later commands without the mark do not start either.
    if (commands[i].afterAll && !allWell) return;
    observer.starting(i);
    const TurnEnd end = runOne(commands[i]);
    if (end.interrupted) observer.interrupted();
    allWell = allWell && end.status == 0;
    if (!observer.ended(i, end.status) || end.interrupted) return;
  }
}

std::vector<Word> WordsOfText(std::string_view text) {
  std::vector<Word> words;
  const auto addText = [&words](std::string_view piece) {
    if (piece.empty()) return;
    if (words.empty() || words.back().isPath) words.push_back({"", false});
    words.back().text += piece;
  };
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find_first_of(kDosWordBreaks, start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view piece = text.substr(start, end - start);
    if (LooksLikeDosPath(piece)) words.push_back({std::string(piece), true});
    else addText(piece);
    // The break character is kept as text, so joining the words gives back the typed text exactly.
    if (end < text.size()) addText(text.substr(end, 1));
    start = end + 1;
  }
  return words;
}

std::vector<std::string> ArgumentsOf(std::span<const Word> words) {
  // The explicit length keeps the NUL in the set.
  static constexpr std::string_view kBlanks(" \t\0", 3);
  static constexpr std::string_view kInPath("\0", 1);
  std::vector<std::string> arguments;
  bool open = false;  // the last argument goes on with the next piece
  for (const Word& word : words) {
    const std::string_view separators = word.isPath ? kInPath : kBlanks;
    std::string_view text = word.text;
    while (!text.empty()) {
      const std::size_t gap = std::min(text.find_first_of(separators), text.size());
      if (gap > 0 && open) arguments.back() += text.substr(0, gap);
      else if (gap > 0) arguments.emplace_back(text.substr(0, gap));
      // Only a piece that reaches the end of its word stays open: "-o" and then path "A.OBJ" make
      // "-oA.OBJ", while "-o " closes the argument and the path starts a new one.
      open = gap == text.size();
      text.remove_prefix(std::min(gap + 1, text.size()));
    }
  }
  return arguments;
}

}  // namespace kaven::programs
