/*
 * Hands each failure to the report and returns the value that stops the build, so a caller can
 * tell of it and leave in one return statement.
 */
#include "builder/build_failure.h"

#include <utility>

namespace kaven {

bool Refuse(BuildReport& report, std::string text) {
  report.failed({BuildFailure::Kind::Check, std::move(text)});
  return false;
}

BuildResult Fail(BuildReport& report, BuildFailure failure) {
  report.failed(failure);
  return BuildResult::Failed;
}

BuildResult Abort(BuildReport& report, std::string subject) {
  report.failed({BuildFailure::Kind::Interrupted, std::move(subject)});
  return BuildResult::Interrupted;
}

}  // namespace kaven
