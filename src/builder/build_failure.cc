#include "builder/build_failure.h"

#include <utility>

namespace kaven {

bool Refuse(BuildReport& report, std::string text) {
  report.failed({BuildFailure::Kind::Check, std::move(text)});
  return false;
}

BuildResult Fail(BuildReport& report, BuildFailure failure) {
  const bool interrupted = failure.kind == BuildFailure::Kind::Interrupted;
  report.failed(failure);
  return interrupted ? BuildResult::Interrupted : BuildResult::Failed;
}

}  // namespace kaven
