// The compilers' output under /J as a side-by-side runner hands it over:
// pieces of several modules interleaved, in whatever order the children
// write and end.  The report must read as a serial build's.
#include "builder/module_outputs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/report_log.h"
#include "support/table.h"

namespace kaven {
namespace {

using Lines = std::vector<std::string>;

// One event of the run, as "start 1", "out 1 text", "end 1" or "fail 1".
struct OrderCase {
  const char* name;
  Lines run;
  Lines told;
};

Lines Tell(const Lines& run) {
  const std::vector<PendingModule> modules = {{"A.BAS", {}}, {"B.BAS", {}}, {"C.BAS", {}}};
  test::ReportLog log;
  ModuleOutputs outputs(log, modules);
  for (const std::string& event : run) {
    const std::size_t i = static_cast<std::size_t>(event[event.find(' ') + 1] - '0');
    if (event.starts_with("start")) outputs.started(i);
    else if (event.starts_with("out")) outputs.add(i, event.substr(6), host::ChildText::Native);
    else outputs.ended(i, event.starts_with("fail"));
  }
  Lines told;
  for (const std::string& event : log.events)
    if (event != "output ") told.push_back(event);  // an empty piece shows nothing
  return told;
}

TEST(ModuleOutputs, AreToldInListOrderAsASerialBuildTellsThem) {
  test::ForEachRow<OrderCase>(
      {
          {"each module's output after its own name line",
           {"start 0", "start 1", "out 1 b", "out 0 a", "end 1", "out 0 a2", "end 0", "start 2",
            "end 2"},
           {"module A.BAS", "output a", "output a2", "module B.BAS", "output b", "module C.BAS"}},
          {"a later module that ended first waits whole for its turn",
           {"start 0", "start 1", "out 1 b", "end 1", "start 2", "out 2 c", "out 0 a", "end 0",
            "end 2"},
           {"module A.BAS", "output a", "module B.BAS", "output b", "module C.BAS", "output c"}},
          // What a module writes after the build stopped at a failure before it
          // is never shown, nor is the module.
          {"nothing after the first failure in list order",
           {"start 0", "start 1", "out 0 a", "fail 0", "out 1 late", "end 1", "start 2", "out 2 c",
            "end 2"},
           {"module A.BAS", "output a"}},
          {"a failure after its turn stops the modules after it",
           {"start 0", "start 1", "start 2", "out 2 c", "fail 1", "out 0 a", "end 0", "end 2"},
           {"module A.BAS", "output a", "module B.BAS"}},
      },
      [](const OrderCase& c) { EXPECT_EQ(Tell(c.run), c.told); });
}

}  // namespace
}  // namespace kaven
