// Checking the paths of a linker's response file, answer by answer.
#include "host/programs/response_check.h"

#include <fstream>
#include <iterator>

#include "host/files/dos_names.h"
#include "host/files/name_resolver.h"
#include "host/programs/dos_program.h"

namespace kaven::host {
namespace {

// The answers of the response file, in order: objects (the modules, then
// the stubs: a module is named without its directory), the run file, the
// map file, the libraries.
std::string SettingOfAnswer(int answer) {
  // The default takes answer 3 and whatever lines follow it.
  switch (answer) {
    case 0: return "the path to stub files or the stub files to add";
    case 1: return "the run-time file name";
    case 2: return "the map file";
    default: return "the path to library files or the libraries to link with";
  }
}

// Must number the answers as SettingOfAnswer does, for LineProblem puts both texts into one
// message.
std::string WhatOfAnswer(int answer) {
  switch (answer) {
    case 0: return "stub file";
    case 1: return "run file";
    case 2: return "map file";
    default: return "library";
  }
}

// Stops at the first word DOS cannot reach; words that do not look like DOS paths are passed over.
std::string LineProblem(std::string_view line, int answer, const std::string& hostCurrent,
                        bool currentAliased) {
  std::size_t start = 0;
  while (start < line.size()) {
    std::size_t end = line.find_first_of(kDosWordBreaks, start);
    if (end == std::string_view::npos) end = line.size();
    std::string_view word = line.substr(start, end - start);
    start = end + 1;
    if (!LooksLikeDosPath(word)) continue;
    std::string problem = DosPathProblem(word, hostCurrent);
    // An absolute path does not start at the alias, so its ".." is unaffected; a relative one
    // would climb from the alias's place instead of from hostCurrent.
    if (problem.empty() && currentAliased && !ParseDosPath(word).absolute &&
        word.find("..") != std::string_view::npos)
      problem = "\"..\" leads elsewhere from the alias of the current directory";
    if (!problem.empty())
      return "the " + WhatOfAnswer(answer) + " " + std::string(word) +
             " in the response file cannot be reached in DOS (" + problem + "); set " +
             SettingOfAnswer(answer) + " to a path DOS can name";
  }
  return "";
}

}  // namespace

// Walks the lines and counts the answers along the way. With the lines "A+", "B" and "C.EXE", the
// first two both belong to answer 0 and the third is answer 1. A file that cannot be opened reads
// as empty text, so the loop does not run and the result is "".
std::string ResponseFileProblem(std::string_view name, const std::string& hostCurrent,
                                bool currentAliased) {
  NameResolver resolver;
  const std::string path = AbsoluteHostPath(resolver.resolve(ParseDosPath(name)).path);
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  int answer = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    start = end + 1;
    // The carriage return goes first, or it would hide a final "+" from the test below and the
    // continuation line would count as a new answer.
    if (line.ends_with('\r')) line.remove_suffix(1);
    std::string problem = LineProblem(line, answer, hostCurrent, currentAliased);
    if (!problem.empty()) return problem;
    if (!line.ends_with('+')) ++answer;
  }
  return "";
}

}  // namespace kaven::host
