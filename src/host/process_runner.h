// Starting child programs on the host.
#pragma once

#include <string>
#include <string_view>

namespace kaven::host {

// How a child ended, as DOS reports it: the termination type times 256 plus
// the exit code.
namespace child_status {
inline constexpr int kNotStarted = -1;    // nothing ran: missing, not a program
inline constexpr int kInterrupted = 256;  // type 1: ended by an interrupt key
inline constexpr int kKilled = 512;       // type 2: ended by any other signal
}  // namespace child_status

class ProcessRunner {
 public:
  virtual ~ProcessRunner() = default;

  // Runs the program file at the host path program, with the argument text
  // of its DOS command (everything after the blank that ends the program's
  // name, unchanged), waits until it ends and answers with its status: exit
  // code n gives n, an end by an interrupt 256, by any other signal 512, and
  // a program that could not be started at all -1.  The child inherits the
  // environment and the standard streams.  The default starts nothing.
  virtual int run(const std::string& program, std::string_view arguments) {
    (void)program, (void)arguments;
    return child_status::kNotStarted;
  }
};

}  // namespace kaven::host
