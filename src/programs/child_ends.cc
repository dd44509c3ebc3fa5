/*
 * Folds the ways a child can end into one number, in which only a normal exit keeps the child's
 * own code.
 */
#include "programs/child_ends.h"

#include "programs/program_runner.h"

namespace kaven::programs {

int DosStatus(const host::ChildEnd& end) {
  switch (end.way) {
    case host::ChildEnd::Way::Exited: return end.code;
    case host::ChildEnd::Way::Interrupted: return child_status::kInterrupted;
    case host::ChildEnd::Way::Signalled: return child_status::kKilled;
  }
  return child_status::kKilled;
}

}  // namespace kaven::programs
