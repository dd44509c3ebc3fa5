// The standard output stream, as a text stream.
#pragma once

#include <string_view>

namespace kaven::host {

class TextOutput {
 public:
  virtual ~TextOutput() = default;
  // Writes bytes of program text; each CR LF becomes the host's line end.
  virtual void write(std::string_view text) = 0;
  virtual bool isTerminal() const = 0;
  // One line on standard error, the line end added.
  virtual void writeError(std::string_view line) = 0;
  // Whether anything written to standard output since the start failed to
  // reach it.
  virtual bool failed() const = 0;
};

}  // namespace kaven::host
