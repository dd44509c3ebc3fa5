#include "appearance/editor_command.h"

#include <optional>
#include <string_view>
#include <vector>

#include "app/run_program.h"
#include "dos/files.h"
#include "dos/text_utils.h"
#include "programs/shell_words.h"

namespace kaven {
namespace {

using programs::Command;
using programs::Word;

constexpr std::string_view kDefaultEditor = "edit.exe";
// The variables and the programs that name a Linux user's editor, in the
// order they are tried.
constexpr std::string_view kEditorVariables[] = {"VISUAL", "EDITOR"};
constexpr std::string_view kEditorPrograms[] = {"sensible-editor", "editor"};

// A word passed as one argument: a blank inside keeps it whole.
Word WholeWord(std::string text) {
  const bool blanks = text.find_first_of(" \t") != std::string::npos;
  return {std::move(text), blanks};
}

// The argument joins the words, a blank before it where words come first.
void AddArgument(Command& command, Word argument) {
  if (!command.words.empty()) command.words.push_back({" ", false});
  command.words.push_back(std::move(argument));
}

// The command of a variable's value, its program found as a shell finds
// it; nothing when the value names no program that is there.
std::optional<Command> VariableCommand(programs::ProgramRunner& runner, std::string_view name) {
  const std::optional<std::string> value = runner.environmentValue(name);
  if (!value) return std::nullopt;
  const std::optional<std::vector<std::string>> words = programs::ShellWords(*value);
  if (!words || words->empty()) return std::nullopt;
  Command command{runner.findProgram(words->front()), {}};
  if (command.program.empty()) return std::nullopt;
  for (std::size_t i = 1; i < words->size(); ++i) AddArgument(command, WholeWord((*words)[i]));
  return command;
}

std::optional<Command> UsersEditor(programs::ProgramRunner& runner) {
  for (const std::string_view variable : kEditorVariables)
    if (std::optional<Command> command = VariableCommand(runner, variable)) return command;
  for (const std::string_view program : kEditorPrograms)
    if (std::string found = runner.findProgram(program); !found.empty())
      return Command{std::move(found), {}};
  return std::nullopt;
}

// A program named without a directory, found on $PATH, with the words
// after its name as the editor path's own.
std::optional<Command> OnSearchPath(programs::ProgramRunner& runner, std::string_view path) {
  Command command = CommandOfLine(path);
  if (command.program.find_first_of("\\/:") != std::string::npos) return std::nullopt;
  command.program = runner.findProgram(command.program);
  if (command.program.empty()) return std::nullopt;
  return command;
}

// The editor path as a file the DOS services find, run as its command line.
std::optional<Command> AsNamed(App& app, std::string_view path) {
  if (!FileExists(app.dos, path)) return std::nullopt;
  return ResolvedCommand(app, CommandOfLine(path));
}

}  // namespace

EditorRun ChooseEditor(App& app) {
  const std::string_view stored = app.config.EditorPath.view();
  if (IsBlank(stored)) return {.command = {}, .refusal = "Text editor not defined"};
  const std::string path = Trim(stored);
  std::optional<Command> command = AsNamed(app, path);
  if (!command && LowerCase(path) == kDefaultEditor) command = UsersEditor(app.programs);
  if (!command) command = OnSearchPath(app.programs, path);
  if (!command) return {.command = {}, .refusal = "Could not locate " + path};
  if (!app.failedSource.empty()) AddArgument(*command, {app.failedSource, true});
  return {.command = std::move(*command), .refusal = ""};
}

}  // namespace kaven
