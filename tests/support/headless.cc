#include "support/headless.h"

namespace kaven::host {

void HeadlessKeys::wait(TypeAhead& buffer) {
  ++waits;
  if (onWait) onWait();
  if (next < batches.size()) {
    for (auto k : batches[next]) buffer.push_back(k);
    ++next;
    if (!buffer.empty()) return;
  }
  exhausted = true;
  buffer.push_back(27);
}

}  // namespace kaven::host
