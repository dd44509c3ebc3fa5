#include "support/headless_app.h"

namespace kaven::test {

WaitScreens::WaitScreens(HeadlessApp& h) {
  h.keys.onWait = [this, &h] { pages_.push_back(h.app.console.page); };
}

std::string WaitScreens::row(size_t n, int r, int col, int len) const {
  if (n >= pages_.size()) return {};
  const host::TextPage& p = pages_[n];
  if (len < 0) len = p.cols - col + 1;
  std::string text;
  for (int c = col; c < col + len; ++c) text.push_back(static_cast<char>(p.charAt(r, c)));
  return text;
}

}  // namespace kaven::test
