// The PC speaker.  Notes keep their frequencies and lengths in ticks; the
// waits themselves are the clock's.
#pragma once

namespace kaven::host {

class Speaker {
 public:
  virtual ~Speaker() = default;
  virtual void beginTune(int tune) = 0;
  virtual void note(int hertz, int ticks) = 0;
  virtual void endTune() = 0;
};

}  // namespace kaven::host
