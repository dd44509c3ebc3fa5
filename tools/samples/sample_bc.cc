// BC.EXE, kaven's sample compiler: it stands in for a BASIC compiler in the
// demo project and the tests.  It checks a source file line by line and
// writes an object file into the current directory; a line whose first
// non-blank character is "!" is refused.  See README.md.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "sample_files.h"

namespace kaven::samples {
namespace {

constexpr int kCompiled = 0;
constexpr int kErrorsInSource = 1;
constexpr int kCannotCompile = 2;

struct Command {
  std::string source;
  std::string switches;
};

// Trailing ";" and blanks off text.
void StripEnd(std::string& text) {
  while (!text.empty() && (text.back() == ';' || text.back() == ' ')) text.pop_back();
}

// The command tail as kaven builds it: the source immediately followed by
// the switches, and a ";" (C:\SRC\PROG.BAS/O /E;), the first argument
// holding the source whole, blanks and all.  "/" separates directories
// too, so the source is the longest part of the first argument before a
// "/" that names a file; when none does, the part up to a ".BAS" that a
// switch follows, or else the whole argument.
Command ParseCommand(DosFiles& files, int argc, char** argv) {
  std::string word = argc > 1 ? argv[1] : "";
  std::string rest;
  for (int i = 2; i < argc; ++i) rest += " " + std::string(argv[i]);
  StripEnd(rest);
  if (rest.empty()) StripEnd(word);

  std::size_t cut = word.size();
  while (cut > 0 && !files.isFile(word.substr(0, cut))) {
    cut = word.rfind('/', cut - 1);
    if (cut == std::string::npos) cut = 0;
  }
  if (cut == 0) {
    const std::size_t extension = UpperCase(word).rfind(".BAS/");
    cut = extension == std::string::npos ? word.size() : extension + 4;
  }
  return {word.substr(0, cut), word.substr(cut) + rest};
}

// The object file's name, as kaven looks for it: the source's name without
// its directory, up to its last ".BAS", and ".OBJ".
std::string ObjectName(std::string_view source) {
  const std::string_view name = FileName(source);
  return std::string(name.substr(0, name.rfind(".BAS"))) + ".OBJ";
}

bool Refused(std::string_view line) {
  const std::size_t first = line.find_first_not_of(" \t");
  return first != std::string_view::npos && line[first] == '!';
}

// A line that is neither blank nor a remark.
bool IsStatement(std::string_view line) {
  const std::size_t first = line.find_first_not_of(" \t");
  if (first == std::string_view::npos) return false;
  line.remove_prefix(first);
  const std::string head = UpperCase(line.substr(0, 4));
  return !line.starts_with('\'') && head != "REM" && head != "REM " && head != "REM\t";
}

int Compile(int argc, char** argv) {
  std::printf("BC.EXE - kaven's sample compiler\n");
  DosFiles files;
  const Command command = ParseCommand(files, argc, argv);
  if (command.source.empty()) {
    std::printf("Usage: BC.EXE SOURCE.BAS[/switches];\n");
    return kCannotCompile;
  }
  std::printf("Source file: %s\n", command.source.c_str());
  if (!command.switches.empty()) std::printf("Switches:    %s\n", command.switches.c_str());

  std::string text;
  if (!files.read(command.source, text)) {
    std::printf("%s : fatal error: cannot open the source file\n", command.source.c_str());
    return kCannotCompile;
  }
  const std::vector<std::string> lines = TextLines(text);
  int errors = 0, statements = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (Refused(lines[i])) {
      std::printf("%s(%zu) : error: line refused: %s\n", command.source.c_str(), i + 1,
                  lines[i].c_str());
      ++errors;
    } else if (IsStatement(lines[i])) {
      ++statements;
    }
  }
  if (errors > 0) {
    std::printf("%d error%s, no object file written\n", errors, errors == 1 ? "" : "s");
    return kErrorsInSource;
  }

  const std::string object = ObjectName(command.source);
  const std::string contents = "kaven sample object file\r\nSource: " + command.source +
                               "\r\nSwitches: " + command.switches +
                               "\r\nStatements: " + std::to_string(statements) + "\r\n";
  if (!files.write(object, contents)) {
    std::printf("%s : fatal error: cannot write the object file\n", object.c_str());
    return kCannotCompile;
  }
  std::printf("%zu line%s, %d statement%s: object file %s written\n", lines.size(),
              lines.size() == 1 ? "" : "s", statements, statements == 1 ? "" : "s", object.c_str());
  return kCompiled;
}

}  // namespace
}  // namespace kaven::samples

int main(int argc, char** argv) { return kaven::samples::Compile(argc, argv); }
