/*
 * Copies the console page at each wait through the single onWait hook, so a later WaitScreens on
 * the same app takes over from an earlier one.
 */
#include "support/headless_app.h"
#include "support/test_console.h"

namespace kaven::test {

WaitScreens::WaitScreens(HeadlessApp& h) {
  // The hook keeps the addresses of this object and of h, so neither may move or end while waits
  // go on.
  h.keys.onWait = [this, &h] { pages_.push_back(h.app.console.page); };
}

std::string WaitScreens::row(size_t n, int r, int col, int len) const {
  if (n >= pages_.size()) return {};
  return RowText(pages_[n], r, col, len);
}

}  // namespace kaven::test
