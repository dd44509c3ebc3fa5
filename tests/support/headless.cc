/*
 * Plays scripted input back one batch per wait, moving the index next forward and leaving the
 * delivered batches in place.
 */
#include "support/headless.h"

namespace kaven::host {

void HeadlessKeys::typeAhead(const std::vector<std::int16_t>& keys) {
  std::vector<Input> batch;
  for (auto k : keys) batch.push_back(Input::OfKey(k));
  batches.push_back(std::move(batch));
}

void HeadlessKeys::click(int row, int col) {
  using Action = MouseEvent::Action;
  const MouseEvent press{.action = Action::Press, .button = MouseEvent::Button::Left, .row = row,
                         .column = col};
  MouseEvent release = press;
  release.action = Action::Release;
  batches.push_back({Input::OfMouse(press), Input::OfMouse(release)});
}

void HeadlessKeys::wheel(MouseEvent::Action turn, int row, int col) {
  batches.push_back({Input::OfMouse({.action = turn, .row = row, .column = col})});
}

void HeadlessKeys::wait(TypeAhead& buffer) {
  ++waits;
  if (onWait) onWait();
  // An empty batch is used up too, and if the buffer is still empty after it, the wait goes on to
  // deliver Esc (27) and sets exhausted, even with batches left.
  if (next < batches.size()) {
    for (auto k : batches[next]) buffer.push_back(k);
    ++next;
    if (!buffer.empty()) return;
  }
  exhausted = true;
  buffer.push_back(Input::OfKey(27));
}

}  // namespace kaven::host
