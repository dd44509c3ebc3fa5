// LINK.EXE, kaven's sample linker: it stands in for a linker in the demo
// project and the tests.  It reads a response file, checks that every
// object file and library it names exists, and writes a run file that names
// what was linked.  See README.md.
#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "sample_files.h"

namespace kaven::samples {
namespace {

constexpr int kLinked = 0;
constexpr int kMissingInput = 1;
constexpr int kCannotLink = 2;

// The answers of a response file, in the order of the linker's prompts.
struct Answers {
  std::vector<std::string> switches;
  std::vector<std::string> objects;
  std::string runFile;
  std::string mapFile;
  std::vector<std::string> libraries;
};

// One answer per prompt (object modules, run file, map file, libraries); a
// "+" at the end of a line continues the answer on the next line.
std::vector<std::string> AnswerTexts(const std::vector<std::string>& lines) {
  std::vector<std::string> answers;
  std::string answer;
  for (std::string line : lines) {
    if (answers.size() == 4) break;
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
    if (line.ends_with('+')) {
      answer += line.substr(0, line.size() - 1) + " ";
      continue;
    }
    answers.push_back(answer + line);
    answer.clear();
  }
  if (!answer.empty() && answers.size() < 4) answers.push_back(answer);
  answers.resize(4);
  return answers;
}

// Blanks, tabs and "+" separate names; a word that begins with "/" is a
// switch wherever it stands.
std::vector<std::string> Names(std::string_view text, std::vector<std::string>& switches) {
  static constexpr std::string_view kSeparators = " \t+;";
  std::vector<std::string> names;
  std::size_t start = text.find_first_not_of(kSeparators);
  while (start != std::string_view::npos) {
    const std::size_t end = std::min(text.find_first_of(kSeparators, start), text.size());
    const std::string word(text.substr(start, end - start));
    (word.starts_with('/') ? switches : names).push_back(word);
    start = text.find_first_not_of(kSeparators, end);
  }
  return names;
}

Answers ReadAnswers(const std::vector<std::string>& lines) {
  const std::vector<std::string> texts = AnswerTexts(lines);
  Answers a;
  a.objects = Names(texts[0], a.switches);
  const std::vector<std::string> run = Names(texts[1], a.switches);
  const std::vector<std::string> map = Names(texts[2], a.switches);
  a.libraries = Names(texts[3], a.switches);
  if (!run.empty()) a.runFile = run.front();
  if (!map.empty()) a.mapFile = map.front();
  return a;
}

std::string Joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& w : words) text += (text.empty() ? "" : " ") + w;
  return text;
}

// The files of names, with their default extension.
std::vector<std::string> Inputs(const std::vector<std::string>& names, std::string_view extension) {
  std::vector<std::string> inputs;
  for (const std::string& name : names) inputs.push_back(WithDefaultExtension(name, extension));
  return inputs;
}

// A message for each input that does not exist; the number of them.
int ReportMissing(DosFiles& files, const std::vector<std::string>& inputs, const char* kind) {
  int missing = 0;
  for (const std::string& input : inputs) {
    if (files.isFile(input)) continue;
    std::printf("LINK.EXE : fatal error: cannot find %s %s\n", kind, input.c_str());
    ++missing;
  }
  return missing;
}

std::string Listed(const std::vector<std::string>& words) {
  return words.empty() ? "(none)" : Joined(words);
}

// Writes one file of the link and says so.
bool WriteOutput(DosFiles& files, const std::string& name, const char* kind,
                 const std::string& report) {
  if (!files.write(name, report)) {
    std::printf("LINK.EXE : fatal error: cannot write the %s %s\n", kind, name.c_str());
    return false;
  }
  std::printf("Written: %s %s\n", kind, name.c_str());
  return true;
}

int Link(int argc, char** argv) {
  std::printf("LINK.EXE - kaven's sample linker\n");
  if (argc != 2 || argv[1][0] != '@' || argv[1][1] == '\0') {
    std::printf("Usage: LINK.EXE @responsefile\n");
    return kCannotLink;
  }
  DosFiles files;
  const std::string response = argv[1] + 1;
  std::string text;
  if (!files.read(response, text)) {
    std::printf("LINK.EXE : fatal error: cannot open the response file %s\n", response.c_str());
    return kCannotLink;
  }
  const Answers answers = ReadAnswers(TextLines(text));
  if (answers.objects.empty()) {
    std::printf("LINK.EXE : fatal error: no object file named in %s\n", response.c_str());
    return kMissingInput;
  }
  const std::vector<std::string> objects = Inputs(answers.objects, ".OBJ");
  const std::vector<std::string> libraries = Inputs(answers.libraries, ".LIB");
  std::printf("Switches:  %s\nObjects:   %s\nLibraries: %s\n", Listed(answers.switches).c_str(),
              Listed(objects).c_str(), Listed(libraries).c_str());
  if (ReportMissing(files, objects, "object file") + ReportMissing(files, libraries, "library") >
      0) {
    std::printf("No run file written\n");
    return kMissingInput;
  }

  const std::string runFile = answers.runFile.empty()
                                  ? std::string(Stem(answers.objects.front())) + ".EXE"
                                  : WithDefaultExtension(answers.runFile, ".EXE");
  const std::string report =
      "kaven sample program, linked by kaven's sample linker\r\n"
      "Switches: " +
      Joined(answers.switches) +
      "\r\n"
      "Objects: " +
      Joined(objects) +
      "\r\n"
      "Libraries: " +
      Listed(libraries) + "\r\n";
  if (!WriteOutput(files, runFile, "run file", report)) return kCannotLink;
  if (!answers.mapFile.empty() &&
      !WriteOutput(files, WithDefaultExtension(answers.mapFile, ".MAP"), "map file", report))
    return kCannotLink;
  return kLinked;
}

}  // namespace
}  // namespace kaven::samples

int main(int argc, char** argv) { return kaven::samples::Link(argc, argv); }
