/*
 * Converts help pages between screen cells, with a code page 437 character in the low byte and a
 * colour attribute in the high byte, and an editable UTF-8 source of text rows, a divider line and
 * rows of colour letters. A palette is parsed first, since both directions look up their letters
 * and attributes in it. Reading fills each row in two passes, characters and then colours; writing
 * drops trailing blanks and repeated colour letters, which reading puts back. A failure returns
 * false and leaves its message in error.
 */
#include "appearance/help_source.h"

#include <vector>

namespace kaven {
namespace {

// Code page 437, with the graphic forms of the control characters.
constexpr char32_t kCp437[256] = {
    0x2400, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    ' ', '!', '"', '#', '$', '%', '&', '\'', '(', ')', '*', '+', ',', '-', '.', '/',
    '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', ':', ';', '<', '=', '>', '?',
    '@', 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O',
    'P', 'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z', '[', '\\', ']', '^', '_',
    '`', 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o',
    'p', 'q', 'r', 's', 't', 'u', 'v', 'w', 'x', 'y', 'z', '{', '|', '}', '~', 0x2302,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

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
  // The views point into text, so the caller's buffer has to outlive the list.
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    // Without this stop, npos + 1 would wrap to 0 and the last line would be taken forever.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// The next code point of a UTF-8 text; -1 for a malformed sequence.
long NextCodePoint(std::string_view text, size_t& at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned lead = byte(at);
  const int extra = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2
                                    : (lead & 0xF8) == 0xF0 ? 3 : -1;
  // A sequence cut off by the end of the text counts as malformed; at moves only on success.
  if (extra < 0 || at + extra >= text.size()) return -1;
  // The mask keeps the lead byte's own bits: 0x1F, 0x0F or 0x07 for one, two or three following
  // bytes. E2 96 88 gives 2, then 0x96, then 0x2588.
  long cp = extra == 0 ? lead : lead & (0x3F >> extra);
  for (int i = 1; i <= extra; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return -1;
    cp = cp << 6 | (byte(at + i) & 0x3F);
  }
  at += extra + 1;
  return cp;
}

// Overwrites whole cells, which leaves the attribute byte 0 for ParseColourLine to fill. A short
// line is padded with blanks. A tab is refused, because the table holds graphic forms in place of
// control characters.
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
    // Tested before the store, so an 81st character is refused and never written past the row.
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

// Needs a row that ParseTextLine has just filled, since it ORs the attribute into the high byte.
// The last letter carries on to the right edge: "AAB" colours columns 1 and 2 as A and columns 3
// to 80 as B.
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
        error = LineError(lineNo, "column " + std::to_string(col + 1) +
                                      ": a letter the palette does not have");
        return false;
      }
    }
    row[col] = static_cast<std::uint16_t>(row[col] | attr << 8);
  }
  return true;
}

}  // namespace

// Three bytes are enough because the table has no code point above 0xFFFF; 0xDB is U+2588 and
// gives E2 96 88. Character 10 becomes U+25D9, so a cell cannot put a real line feed into a page's
// source.
std::string Cp437ToUtf8(std::uint8_t ch) {
  const char32_t cp = kCp437[ch];
  std::string out;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | cp >> 6));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | cp >> 12));
    out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
  return out;
}

int Cp437FromCodePoint(char32_t codePoint) {
  for (int ch = 0; ch < 256; ++ch)
    if (kCp437[ch] == codePoint) return ch;
  return -1;
}

// -1 marks a letter without an attribute and 0 an attribute without a letter; attribute 0 is a
// valid value, so it cannot stand for "none".
HelpPalette::HelpPalette() {
  attr_.fill(-1);
  letter_.fill(0);
}

int HelpPalette::attrOf(char letter) const {
  const auto i = static_cast<unsigned char>(letter);
  return i < attr_.size() ? attr_[i] : -1;
}

char HelpPalette::letterOf(int attr) const {
  return attr >= 0 && attr < 256 ? letter_[attr] : 0;
}

// Adds to what the palette already holds, and entries from lines before a bad one stay. "A 1F"
// ties A to 1 * 16 + 15 = 31; after the digits, a blank may start a remark.
bool HelpPalette::parse(std::string_view text, std::string& error) {
  const std::vector<std::string_view> lines = SplitLines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (line.empty() || line[0] == '#') continue;
    const char letter = line[0];
    const size_t hex = line.find_first_not_of(' ', 1);
    // The order of the tests matters: npos is ruled out before hex + 2, which would wrap, and the
    // length before the digits are read. hex == 1 means that no blank follows the letter.
    const bool wellFormed = letter > ' ' && letter < 127 && hex != 1 &&
                            hex != std::string_view::npos && hex + 2 <= line.size() &&
                            HexDigit(line[hex]) >= 0 && HexDigit(line[hex + 1]) >= 0 &&
                            (hex + 2 == line.size() || line[hex + 2] == ' ');
    if (!wellFormed) {
      error = LineError(i + 1, "expected a letter, a blank and two hex digits");
      return false;
    }
    const int attr = HexDigit(line[hex]) * 16 + HexDigit(line[hex + 1]);
    // Refusing either duplicate keeps the two tables exact inverses, so a page that is written out
    // reads back with the same attributes.
    if (attrOf(letter) >= 0 || letterOf(attr) != 0) {
      error = LineError(i + 1, "the letter or the attribute comes twice");
      return false;
    }
    attr_[static_cast<unsigned char>(letter)] = attr;
    letter_[attr] = letter;
  }
  return true;
}

// On failure, cells may already hold the rows before the bad line and part of its own row.
bool ParseHelpPage(std::string_view source, const HelpPalette& palette, PageCells cells,
                   std::string& error) {
  const std::vector<std::string_view> lines = SplitLines(source);
  // The count is tested first, so that the divider's index is in range. The divider is looked for
  // at its fixed place only, so a text row may look just like it.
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

// source is assigned only once every cell has found its letter, so a failure leaves it as it was.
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
    // For an all-blank row npos + 1 wraps to 0, and the whole line is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    // Keeps the letters up to the first one of the final run: "AABBB" has its last other letter at
    // index 1 and is cut to 3, "AAB". A row of one colour keeps one letter, as an empty colour
    // line would be refused on reading.
    const size_t lastChange = letters.find_last_not_of(letters.back());
    letters.resize(lastChange == std::string::npos ? 1 : lastChange + 2);
    text += line + "\n";
    colours += letters + "\n";
  }
  source = text + std::string(kColourDivider) + "\n" + colours;
  return true;
}

}  // namespace kaven
