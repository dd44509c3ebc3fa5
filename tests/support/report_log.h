// A build report that notes what a build tells, in order, one line for each
// event, and hands every event on to the report a build would have had.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "builder/build_report.h"

namespace kaven::test {

// The lines: "tools", "module ENTRY", "output TEXT", "link", "wait",
// "failed KIND SUBJECT" and "ended RESULT", KIND and RESULT by name.
class ReportLog : public BuildReport {
 public:
  BuildReport* inner = nullptr;  // where the events go on to; none when null
  std::vector<std::string> events;

  void toolsStarting() override;
  void moduleStarted(const ModuleTurn& turn) override;
  void output(std::string_view text, host::ChildText kind) override;
  void linkStarted() override;
  void waitingForResponseFile() override;
  void failed(const BuildFailure& failure) override;
  void ended(BuildResult result) override;

  // The events less the output.
  std::vector<std::string> told() const;
};

std::string_view NameOf(BuildFailure::Kind kind);
std::string_view NameOf(BuildResult result);

}  // namespace kaven::test
