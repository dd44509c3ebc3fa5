// Standard output and the bell, on the real terminal.
#pragma once

#include <string>
#include <string_view>

#include "host/speaker.h"
#include "host/terminal/terminal.h"
#include "host/text_output.h"

namespace kaven::host {

// The text with each CR LF made the line end of the terminal's present
// modes: CR LF in raw mode, where the terminal adds nothing; otherwise "\n".
std::string HostLineEnds(std::string_view text, bool raw);

// Program text as a terminal shows it: code page 437, as the PC's console
// shows it.  Bell, backspace, tab, line feed and carriage return act; every
// other byte is a character (Unicode in a UTF-8 locale, else an ASCII
// stand-in), so no byte of a name or a message can become a terminal
// control sequence.
std::string TerminalText(std::string_view text, bool utf8);

// Where standard output goes: a terminal or not, a UTF-8 locale or not,
// the terminal's raw mode in force or not.
struct OutputTarget {
  bool terminal = false;
  bool utf8 = false;
  bool raw = false;
};

// What a child wrote, as standard output at target gets it (see
// TextOutput::writeChildOutput).
std::string ChildOutputBytes(std::string_view text, ChildText kind, const OutputTarget& target);

// Text for the terminal's title: every byte a character as TerminalText
// shows it, none of them acting, so that no byte of a module's name can end
// the title or become a control sequence.
std::string TitleText(std::string_view text, bool utf8);

// Text to standard output (a terminal, a file or a pipe), with host line
// ends.  A terminal shows program text as code page 437, the PC console's
// characters, so that no byte of a name or a message can become a control
// sequence; a file or a pipe gets its bytes as they are.
class TerminalOutput : public TextOutput {
 public:
  explicit TerminalOutput(Terminal& terminal) : t_(terminal) {}
  void write(std::string_view text) override;
  void writeChildOutput(std::string_view text, ChildText kind) override;
  bool isTerminal() const override { return t_.outputIsTerminal(); }
  void writeError(std::string_view line) override;
  bool failed() const override { return t_.writeFailed(); }

 private:
  OutputTarget target() const;
  void send(const std::string& bytes);

  Terminal& t_;
};

// The terminal rings its bell once for each tune; the notes' waits are the
// clock's.  A file or a pipe gets no bell.
class TerminalSpeaker : public Speaker {
 public:
  explicit TerminalSpeaker(Terminal& terminal) : t_(terminal) {}
  void beginTune(int tune) override;
  void note(int, int) override {}
  void endTune() override {}

 private:
  Terminal& t_;
};

}  // namespace kaven::host
