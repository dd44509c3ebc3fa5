/*
 * Converts text to the bytes its destination takes and sends them through the terminal's buffer,
 * flushed at once. Line ends are settled first; then, where the text is translated, code page 437
 * bytes become UTF-8 or ASCII. Error lines bypass the buffer and go straight to descriptor 2.
 */
#include "host/terminal/terminal_output.h"

#include <unistd.h>

#include <cstdint>
#include <string>

#include "host/cp437.h"

namespace kaven::host {

std::string HostLineEnds(std::string_view text, bool raw) {
  if (raw) return std::string(text);
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only the CR directly before an LF goes: "a\r\nb" becomes "a\nb", and a lone CR stays.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    bytes += text[i];
  }
  return bytes;
}

namespace {

// The text with each byte that is not printable ASCII, and not one that
// acts where acting is allowed, shown as code page 437 shows it.
std::string Shown(std::string_view text, bool utf8, bool acting) {
  std::string shown;
  shown.reserve(text.size());
  for (const char ch : text) {
    const auto c = static_cast<std::uint8_t>(ch);
    // Bell, backspace, tab, LF and CR keep their effect in terminal text. In a title they are
    // shown as characters, since a BEL there would end the title's control string early. Escape is
    // shown as a character in both.
    const bool acts = acting && (c == 7 || c == 8 || c == 9 || c == 10 || c == 13);
    if (acts || (c >= 0x20 && c < 0x7F)) shown += ch;
    else if (utf8) shown += Utf8(Cp437ToUnicode(c));
    else shown += Cp437ToAscii(c);
  }
  return shown;
}

}  // namespace

std::string TerminalText(std::string_view text, bool utf8) { return Shown(text, utf8, true); }

std::string TitleText(std::string_view text, bool utf8) { return Shown(text, utf8, false); }

std::string ChildOutputBytes(std::string_view text, ChildText kind, const OutputTarget& target) {
  if (kind == ChildText::Native) return std::string(text);
  const std::string bytes = HostLineEnds(text, target.raw);
  // Redirected output without UTF-8 keeps the child's code page bytes, with only the line ends
  // changed.
  if (!target.terminal && !target.utf8) return bytes;
  return TerminalText(bytes, target.utf8);
}

OutputTarget TerminalOutput::target() const {
  return {.terminal = t_.outputIsTerminal(), .utf8 = t_.utf8(), .raw = t_.raw()};
}

void TerminalOutput::write(std::string_view text) {
  const OutputTarget to = target();
  const std::string bytes = HostLineEnds(text, to.raw);
  send(to.terminal ? TerminalText(bytes, to.utf8) : bytes);
}

void TerminalOutput::writeChildOutput(std::string_view text, ChildText kind) {
  send(ChildOutputBytes(text, kind, target()));
}

void TerminalOutput::send(const std::string& bytes) {
  t_.send(bytes);
  t_.flush();
  // The text moved the cursor and covered cells: the next present starts
  // from nothing known.
  if (t_.raw()) t_.renderer().forget();
}

void TerminalOutput::writeError(std::string_view line) {
  const std::string bytes = std::string(line) + "\n";
  [[maybe_unused]] const ssize_t ignored = ::write(2, bytes.data(), bytes.size());
}

void TerminalSpeaker::beginTune(int) {
  // Redirected output gets no bell byte.
  if (!t_.outputIsTerminal()) return;
  t_.send(t_.caps().bel.empty() ? std::string_view("\a") : std::string_view(t_.caps().bel));
  t_.flush();
}

}  // namespace kaven::host
