#include "help/help_source.h"

#include <vector>

#include "host/cp437.h"

namespace kaven {
namespace {

// Character 0 shows as a blank on the screen; in a source it has a sign of
// its own, so that it comes back as 0.
constexpr char32_t kNulSign = 0x2400;

std::string Cp437ToUtf8(std::uint8_t ch) {
  return host::Utf8(ch == 0 ? kNulSign : host::Cp437ToUnicode(ch));
}

// The code page 437 character of a code point, or -1 when there is none.
int Cp437FromCodePoint(char32_t codePoint) {
  if (codePoint == kNulSign) return 0;
  for (int ch = 1; ch < 256; ++ch)
    if (host::Cp437ToUnicode(static_cast<std::uint8_t>(ch)) == codePoint) return ch;
  return -1;
}

std::string LineError(size_t line, std::string_view what) {
  return "line " + std::to_string(line) + ": " + std::string(what);
}

std::string HexByte(int value) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  return {kDigits[value >> 4 & 15], kDigits[value & 15]};
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The lines of a text, without their line ends (LF, or CR LF).  A final
// line end does not start another line.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// The next code point of a UTF-8 text; -1 for a malformed sequence.
long NextCodePoint(std::string_view text, size_t& at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned lead = byte(at);
  const int extra = lead < 0x80             ? 0
                    : (lead & 0xE0) == 0xC0 ? 1
                    : (lead & 0xF0) == 0xE0 ? 2
                    : (lead & 0xF8) == 0xF0 ? 3
                                            : -1;
  if (extra < 0 || at + extra >= text.size()) return -1;
  long cp = extra == 0 ? lead : lead & (0x3F >> extra);
  for (int i = 1; i <= extra; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return -1;
    cp = cp << 6 | (byte(at + i) & 0x3F);
  }
  at += extra + 1;
  return cp;
}

bool ParseTextLine(std::string_view line, size_t lineNo, std::span<std::uint16_t> row,
                   std::string& error) {
  size_t at = 0;
  int col = 0;
  while (at < line.size()) {
    const long cp = NextCodePoint(line, at);
    if (cp < 0) {
      error = LineError(lineNo, "not UTF-8");
      return false;
    }
    const int ch = Cp437FromCodePoint(static_cast<char32_t>(cp));
    if (ch < 0) {
      error = LineError(lineNo, "column " + std::to_string(col + 1) +
                                    ": a character code page 437 does not have");
      return false;
    }
    if (col == kPageCols) {
      error = LineError(lineNo, "more than 80 characters");
      return false;
    }
    row[col] = static_cast<std::uint16_t>(ch);
    ++col;
  }
  for (; col < kPageCols; ++col) row[col] = ' ';
  return true;
}

bool ParseColourLine(std::string_view line, size_t lineNo, const HelpPalette& palette,
                     std::span<std::uint16_t> row, std::string& error) {
  if (line.empty() || line.size() > static_cast<size_t>(kPageCols)) {
    error = LineError(lineNo, "a colour line holds 1 to 80 letters");
    return false;
  }
  int attr = 0;
  for (int col = 0; col < kPageCols; ++col) {
    if (col < static_cast<int>(line.size())) {
      attr = palette.attrOf(line[col]);
      if (attr < 0) {
        error = LineError(
            lineNo, "column " + std::to_string(col + 1) + ": a letter the palette does not have");
        return false;
      }
    }
    row[col] = static_cast<std::uint16_t>(row[col] | attr << 8);
  }
  return true;
}

}  // namespace

HelpPalette::HelpPalette() {
  attr_.fill(-1);
  letter_.fill(0);
}

int HelpPalette::attrOf(char letter) const {
  const auto i = static_cast<unsigned char>(letter);
  return i < attr_.size() ? attr_[i] : -1;
}

char HelpPalette::letterOf(int attr) const { return attr >= 0 && attr < 256 ? letter_[attr] : 0; }

bool HelpPalette::parse(std::string_view text, std::string& error) {
  const std::vector<std::string_view> lines = SplitLines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (line.empty() || line[0] == '#') continue;
    const char letter = line[0];
    const size_t hex = line.find_first_not_of(' ', 1);
    const bool wellFormed = letter > ' ' && letter < 127 && hex != 1 &&
                            hex != std::string_view::npos && hex + 2 <= line.size() &&
                            HexDigit(line[hex]) >= 0 && HexDigit(line[hex + 1]) >= 0 &&
                            (hex + 2 == line.size() || line[hex + 2] == ' ');
    if (!wellFormed) {
      error = LineError(i + 1, "expected a letter, a blank and two hex digits");
      return false;
    }
    const int attr = HexDigit(line[hex]) * 16 + HexDigit(line[hex + 1]);
    if (attrOf(letter) >= 0 || letterOf(attr) != 0) {
      error = LineError(i + 1, "the letter or the attribute comes twice");
      return false;
    }
    attr_[static_cast<unsigned char>(letter)] = attr;
    letter_[attr] = letter;
  }
  return true;
}

bool ParseHelpPage(std::string_view source, const HelpPalette& palette, PageCells cells,
                   std::string& error) {
  const std::vector<std::string_view> lines = SplitLines(source);
  if (lines.size() != 2 * kPageRows + 1 || lines[kPageRows] != kColourDivider) {
    error = "expected 25 text lines, the line \"" + std::string(kColourDivider) +
            "\" and 25 colour lines";
    return false;
  }
  for (int r = 0; r < kPageRows; ++r) {
    const auto row = std::span(cells).subspan(r * kPageCols, kPageCols);
    if (!ParseTextLine(lines[r], r + 1, row, error)) return false;
    const size_t colourLine = kPageRows + 1 + r;
    if (!ParseColourLine(lines[colourLine], colourLine + 1, palette, row, error)) return false;
  }
  return true;
}

bool FormatHelpPage(ConstPageCells cells, const HelpPalette& palette, std::string& source,
                    std::string& error) {
  std::string text, colours;
  for (int r = 0; r < kPageRows; ++r) {
    std::string line, letters;
    for (int c = 0; c < kPageCols; ++c) {
      const std::uint16_t cell = cells[r * kPageCols + c];
      const char letter = palette.letterOf(cell >> 8);
      if (letter == 0) {
        error = "row " + std::to_string(r + 1) + ", column " + std::to_string(c + 1) +
                ": no palette letter for the attribute " + HexByte(cell >> 8);
        return false;
      }
      line += Cp437ToUtf8(cell & 0xFF);
      letters.push_back(letter);
    }
    line.erase(line.find_last_not_of(' ') + 1);
    const size_t lastChange = letters.find_last_not_of(letters.back());
    letters.resize(lastChange == std::string::npos ? 1 : lastChange + 2);
    text += line + "\n";
    colours += letters + "\n";
  }
  source = text + std::string(kColourDivider) + "\n" + colours;
  return true;
}

}  // namespace kaven
