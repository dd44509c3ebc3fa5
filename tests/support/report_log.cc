/*
 * Turns each build event into one line of text and then passes the same event to inner, if there
 * is one. The line is noted first, so events already holds it when inner is called. NameOf gives
 * the words that stand for failures and results in these lines, and told() filters the finished
 * list without changing it.
 */
#include "support/report_log.h"

namespace kaven::test {

void ReportLog::toolsStarting() {
  events.push_back("tools");
  if (inner) inner->toolsStarting();
}

void ReportLog::moduleStarted(const ModuleTurn& turn) {
  events.push_back("module " + std::string(turn.entry));
  if (inner) inner->moduleStarted(turn);
}

void ReportLog::output(std::string_view text, host::ChildText kind) {
  events.push_back("output " + std::string(text));
  if (inner) inner->output(text, kind);
}

void ReportLog::linkStarted() {
  events.push_back("link");
  if (inner) inner->linkStarted();
}

void ReportLog::waitingForResponseFile() {
  events.push_back("wait");
  if (inner) inner->waitingForResponseFile();
}

void ReportLog::failed(const BuildFailure& failure) {
  // A LinkFailed with the subject A.EXE becomes "failed LinkFailed A.EXE"; with an empty subject
  // the line ends in a space.
  events.push_back("failed " + std::string(NameOf(failure.kind)) + " " + failure.subject);
  if (inner) inner->failed(failure);
}

void ReportLog::ended(BuildResult result) {
  events.push_back("ended " + std::string(NameOf(result)));
  if (inner) inner->ended(result);
}

std::vector<std::string> ReportLog::told() const {
  std::vector<std::string> lines;
  // Output is told apart by its first word and the space after it; every other event's line starts
  // with a different word.
  for (const std::string& event : events)
    if (!event.starts_with("output ")) lines.push_back(event);
  return lines;
}

std::string_view NameOf(BuildFailure::Kind kind) {
  using Kind = BuildFailure::Kind;
  switch (kind) {
    case Kind::Check: return "Check";
    case Kind::CompileErrors: return "CompileErrors";
    case Kind::CompilerResident: return "CompilerResident";
    case Kind::CompilerNotStarted: return "CompilerNotStarted";
    case Kind::Interrupted: return "Interrupted";
    case Kind::ResponseFileUnwritten: return "ResponseFileUnwritten";
    case Kind::LinkFailed: return "LinkFailed";
  }
  // Reached only by a value that is none of the enumerators above.
  return "?";
}

std::string_view NameOf(BuildResult result) {
  switch (result) {
    case BuildResult::Built: return "Built";
    case BuildResult::CompiledOnly: return "CompiledOnly";
    case BuildResult::Refused: return "Refused";
    case BuildResult::Failed: return "Failed";
    case BuildResult::Interrupted: return "Interrupted";
  }
  return "?";
}

}  // namespace kaven::test
