// The standard output stream, as a text stream.
#pragma once

#include <string_view>

namespace kaven::host {

// Whose text a child program wrote.
enum class ChildText {
  Dos,     // a DOS program's: code page 437
  Native,  // a native program's: the host's own bytes
};

class TextOutput {
 public:
  virtual ~TextOutput() = default;
  // Writes bytes of program text; each CR LF becomes the host's line end.
  virtual void write(std::string_view text) = 0;
  // Writes what a child program wrote: a native program's bytes as they
  // are; a DOS program's text with the host's line ends, in the locale's
  // characters on a terminal or where the locale is UTF-8, else its bytes
  // exactly.
  virtual void writeChildOutput(std::string_view text, ChildText kind) = 0;
  virtual bool isTerminal() const = 0;
  // One line on standard error, the line end added.
  virtual void writeError(std::string_view line) = 0;
  // Whether anything written to standard output since the start failed to
  // reach it.
  virtual bool failed() const = 0;
};

}  // namespace kaven::host
