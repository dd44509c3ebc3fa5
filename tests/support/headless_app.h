// A whole kaven App on the headless host, with the file system and the
// program runner a test chooses; and what the screen showed while kaven
// waited for a key.
#pragma once

#include <string>
#include <vector>

#include "app/app.h"
#include "host/host.h"
#include "programs/program_runner.h"
#include "support/headless.h"

namespace kaven::test {

struct HeadlessApp {
  HeadlessApp(host::FileSystem& files, programs::ProgramRunner& programs)
      : host{display, keys, clock, speaker, out, system, files}, app(host, programs) {}
  HeadlessApp(const HeadlessApp&) = delete;
  HeadlessApp& operator=(const HeadlessApp&) = delete;

  host::HeadlessDisplay display;
  host::HeadlessKeys keys;
  host::FakeClock clock;
  host::RecordingSpeaker speaker;
  host::CapturedOutput out;
  host::FixedSystem system;
  host::Host host;
  App app;
};

// The page as it was at every wait for a key, in order.
class WaitScreens {
 public:
  explicit WaitScreens(HeadlessApp& h);
  // The characters of row at the n-th wait (0 the first), columns col on.
  std::string row(size_t n, int row, int col = 1, int len = -1) const;
  const host::TextPage& page(size_t n) const { return pages_.at(n); }
  size_t count() const { return pages_.size(); }

 private:
  std::vector<host::TextPage> pages_;
};

}  // namespace kaven::test
