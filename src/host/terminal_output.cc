#include "host/terminal_output.h"

#include <string>

namespace kaven::host {

std::string HostLineEnds(std::string_view text, bool raw) {
  if (raw) return std::string(text);
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    bytes += text[i];
  }
  return bytes;
}

void TerminalOutput::write(std::string_view text) {
  t_.send(HostLineEnds(text, t_.raw()));
  t_.flush();
  // The text moved the cursor and covered cells: the next present starts
  // from nothing known.
  if (t_.raw()) t_.renderer().forget();
}

void TerminalSpeaker::beginTune(int) {
  if (!t_.outputIsTerminal()) return;
  t_.send(t_.caps().bel.empty() ? std::string_view("\a") : std::string_view(t_.caps().bel));
  t_.flush();
}

}  // namespace kaven::host
