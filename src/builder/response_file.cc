// The text of the linker response file.
#include "builder/response_file.h"

#include "app/messages.h"
#include "app/word_lists.h"
#include "builder/build_project.h"
#include "builder/build_state.h"
#include "dos/dos_path.h"
#include "dos/text_utils.h"
#include "programs/dos_naming.h"

namespace kaven {
namespace {

// The length is given because the second separator is a NUL, at which a view made from the plain
// literal would end.
constexpr std::string_view kNameSeparators{" \0", 2};

bool EndsInPlus(const std::string& line) { return !line.empty() && line.back() == '+'; }

// The trimmed link switches, and the additional ones after a blank.
std::string SwitchText(const ProjectData& project) {
  std::string text = Trim(project[LinkSwitches].view());
  if (!IsBlank(project[ExtraLinkSwitches].view()))
    text += " " + Trim(project[ExtraLinkSwitches].view());
  return text;
}

// Asked twice for one file: ObjectLines continues the last module line by it, and
// ResponseFileLines adds the stub lines by it. Both have to use the same test, or a "+" would run
// on into the run file name.
bool HasStubs(const ProjectData& project) {
  return !IsBlank(project[StubFiles].view()) || !IsBlank(project[ExtraStubFiles].view());
}

void Append(std::vector<std::string>& lines, std::vector<std::string> more) {
  lines.insert(lines.end(), more.begin(), more.end());
}

// The object modules, the first after the switch text; each line ends in "+"
// when another object line (a module or a stub) follows.
std::vector<std::string> ObjectLines(const ProjectData& project,
                                     const std::vector<std::string>& modules) {
  std::vector<std::string> lines;
  for (const std::string& entry : modules) lines.push_back(BaseName(entry));
  // With three modules and no stubs the first two lines get a "+"; with stubs all three do. There
  // must be at least one module, since the count less one and front() below both rely on it.
  const size_t continued = HasStubs(project) ? lines.size() : lines.size() - 1;
  for (size_t i = 0; i < continued; ++i) lines[i] += '+';
  lines.front().insert(0, SwitchText(project) + " ");
  return lines;
}

// The answers of the response file, in order: objects (the modules, then
// the stubs: a module is named without its directory), the run file, the
// map file, the libraries.
std::string SettingOfAnswer(int answer) {
  switch (answer) {
    case 0: return "the path to stub files or the stub files to add";
    case 1: return "the run-time file name";
    case 2: return "the map file";
    default: return "the path to library files or the libraries to link with";
  }
}

std::string WhatOfAnswer(int answer) {
  switch (answer) {
    case 0: return "stub file";
    case 1: return "run file";
    case 2: return "map file";
    default: return "library";
  }
}

// Checks the line word by word and stops at the first path that DOS cannot reach. Words that do
// not look like a DOS path, such as plain names, are passed over.
std::string LineProblem(std::string_view line, int answer, const programs::DosReach& reach) {
  std::size_t start = 0;
  while (start < line.size()) {
    std::size_t end = line.find_first_of(programs::kDosWordBreaks, start);
    if (end == std::string_view::npos) end = line.size();
    const std::string_view word = line.substr(start, end - start);
    // Moves on before the tests, so that the continue below goes to the next word. After the last
    // word start lies beyond the line and the loop ends.
    start = end + 1;
    if (!programs::LooksLikeDosPath(word)) continue;
    if (const std::string problem = reach.problem(word); !problem.empty())
      return "the " + WhatOfAnswer(answer) + " " + std::string(word) +
             " in the response file cannot be reached in DOS (" + problem + "); set " +
             SettingOfAnswer(answer) + " to a path DOS can name";
  }
  return "";
}

}  // namespace

// Finds the setting to blame by counting answers: a line ending in "+" leaves the count as it is.
// For "A+", "B", "RUN", "" and "LIB" the answers are 0, 0, 1, 2 and 3, so a problem in the last is
// told as one of a library.
std::string ResponseFileProblem(const std::vector<std::string>& lines,
                                const programs::DosReach& reach) {
  int answer = 0;
  for (const std::string& line : lines) {
    if (std::string problem = LineProblem(line, answer, reach); !problem.empty()) return problem;
    if (!line.ends_with('+')) ++answer;
  }
  return "";
}

std::vector<std::string> NameLines(std::string_view list, std::string_view prefix,
                                   PrefixOn prefixOn) {
  std::vector<std::string> words(static_cast<size_t>(CountSeparators(list, kNameSeparators)) + 1);
  SplitWords(list, kNameSeparators, words);
  const auto prefixed = [prefix](const std::string& word) {
    return HasDirectoryPart(word) ? word : std::string(prefix) + word;
  };
  std::vector<std::string> lines;
  for (const std::string& word : words)
    if (!word.empty()) lines.push_back(prefixOn == PrefixOn::Words ? prefixed(word) : word);
  // A "+" already written in the list is not doubled: "A+ B C" gives "A+", "B+" and "C". Comparing
  // i + 1 with the size keeps an empty list out of the loop.
  for (size_t i = 0; i + 1 < lines.size(); ++i)
    if (!EndsInPlus(lines[i])) lines[i] += '+';
  // A "+" left here would make the linker take the next answer as more of this one.
  if (!lines.empty() && EndsInPlus(lines.back())) lines.back().pop_back();
  if (prefixOn == PrefixOn::Words) return lines;
  // A last name that was a lone "+" is empty now, and written not at all.
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  for (std::string& line : lines) line = prefixed(line);
  return lines;
}

std::vector<std::string> ResponseFileLines(const ProjectData& project,
                                           const std::vector<std::string>& modules) {
  std::vector<std::string> lines = ObjectLines(project, modules);
  // The last module line already ends in "+" here, so the stubs go on with the object answer.
  if (HasStubs(project))
    Append(lines,
           NameLines(Trim(project[StubFiles].view()) + " " + Trim(project[ExtraStubFiles].view()),
                     DirectoryPrefix(project[StubPath].view()), PrefixOn::Words));
  lines.push_back(Trim(project[ExeName].view()));
  lines.push_back("");  // no map file
  Append(lines, NameLines(Trim(project[Libraries].view()),
                          DirectoryPrefix(project[LibraryPath].view()), PrefixOn::Names));
  // An empty library list gives no lines above, and this line is then the library answer itself.
  lines.push_back("");
  return lines;
}

}  // namespace kaven
