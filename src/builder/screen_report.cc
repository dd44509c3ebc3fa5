#include "builder/screen_report.h"

#include <string>

#include "app/messages.h"
#include "console/screen.h"

namespace kaven {
namespace {

using Kind = BuildFailure::Kind;

constexpr std::string_view kPressAnyKey = " - press any key";

// The status line holds 67 characters: a long module name is left out
// rather than the prompt for the key.
std::string NotStartedLine(std::string_view module) {
  const std::string text = NotStartedText(module);
  return text.size() + kPressAnyKey.size() <= kStatusRoom ? text : "Could not start BC.EXE";
}

// What the status line says of a failed tool, before the prompt.
std::string StatusLine(const BuildFailure& failure) {
  switch (failure.kind) {
    case Kind::CompileErrors:
    case Kind::CompilerResident: return failure.subject + " has errors ";
    case Kind::Interrupted: return "User abort ";
    case Kind::CompilerNotStarted: return NotStartedLine(failure.subject);
    case Kind::ResponseFileUnwritten: return "ERROR: " + failure.subject;
    case Kind::LinkFailed: return "Errors were detected while linking";
    case Kind::Check: break;
  }
  return failure.subject;
}

}  // namespace

void ScreenReport::waitingForResponseFile() {
  ShowStatus(app_, "Waiting for another build in this directory to end");
}

void ScreenReport::failed(const BuildFailure& failure) {
  if (failure.kind == Kind::Check) ShowMessage(app_, failure.subject);
  else StatusMessage(app_, StatusLine(failure) + std::string(kPressAnyKey));
}

void ScreenReport::ended(BuildResult result) {
  BuildScreens::ended(result);
  if (FailedUnderWay(result)) ReturnToOwnScreen(con_);
}

}  // namespace kaven
