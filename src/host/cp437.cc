/*
 * Translates code page 437 characters into what a terminal can show. MakeGlyphTable works out the
 * bytes for all 256 codes in advance, from UTF-8, the terminal's line-drawing set or plain ASCII,
 * in that order of preference. The tables for codes 0 to 31 and 128 to 255 are indexed by code, so
 * the order of their entries matters; the codes between are ASCII, except 127. UnicodeToUpperCp437
 * goes the other way, for the upper half only.
 */
#include "host/cp437.h"

#include <array>

namespace kaven::host {
namespace {

// Code 0 is a blank; 1 to 31 and 127 are the PC's picture characters.
constexpr std::array<char16_t, 32> kLow = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};

// Indexed by code less 0x80. UnicodeToUpperCp437 searches the same table, so both directions
// agree.
constexpr std::array<char16_t, 128> kHigh = {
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

// ASCII stand-ins, one per code, for the codes outside 32 to 126.
constexpr std::string_view kAsciiLow = " oov****#o#mfdd*><|!PS_|^v><L-^v";
// Eight rows of sixteen, one row for each high digit from 8 to F: 0xC4 is the fifth character of
// the fifth row, '-'.
constexpr std::string_view kAsciiHigh =
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--24!<>"
    "###|++++++|+++++"
    "++++-++++++++=++"
    "+++++++++++#####"
    "aBGpSsutFTOd8fen"
    "=+><()/~o..vn2# ";
static_assert(kAsciiLow.size() == 32 && kAsciiHigh.size() == 128);

// Pairs a CP437 code with the VT100 letter of its shape, not with the byte to send; AlternateByte
// finds that byte for the terminal at hand.
struct Vt100Char {
  std::uint8_t code;
  char letter;
};

// The VT100 line-drawing set has single lines only: double lines are drawn
// with them, and every shade is the checker board.
constexpr Vt100Char kVt100[] = {
    {0xB0, 'a'}, {0xB1, 'a'}, {0xB2, 'a'}, {0xDB, '0'}, {0xB3, 'x'}, {0xBA, 'x'}, {0xC4, 'q'},
    {0xCD, 'q'}, {0xDA, 'l'}, {0xC9, 'l'}, {0xD5, 'l'}, {0xD6, 'l'}, {0xBF, 'k'}, {0xBB, 'k'},
    {0xB8, 'k'}, {0xB7, 'k'}, {0xC0, 'm'}, {0xC8, 'm'}, {0xD4, 'm'}, {0xD3, 'm'}, {0xD9, 'j'},
    {0xBC, 'j'}, {0xBE, 'j'}, {0xBD, 'j'}, {0xC3, 't'}, {0xCC, 't'}, {0xC6, 't'}, {0xC7, 't'},
    {0xB4, 'u'}, {0xB9, 'u'}, {0xB5, 'u'}, {0xB6, 'u'}, {0xC2, 'w'}, {0xCB, 'w'}, {0xD1, 'w'},
    {0xD2, 'w'}, {0xC1, 'v'}, {0xCA, 'v'}, {0xCF, 'v'}, {0xD0, 'v'}, {0xC5, 'n'}, {0xCE, 'n'},
    {0xD8, 'n'}, {0xD7, 'n'}, {0x18, '-'}, {0x1E, '-'}, {0x19, '.'}, {0x1F, '.'}, {0x1A, '+'},
    {0x10, '+'}, {0x1B, ','}, {0x11, ','}, {0xF8, 'f'}, {0xF1, 'g'}, {0xF3, 'y'}, {0xF2, 'z'},
    {0xE3, '{'}, {0x9C, '}'}, {0xFA, '~'}, {0xF9, '~'}, {0x07, '~'}, {0x04, '`'},
};

// The byte that draws VT100 letter on this terminal, or 0.
char AlternateByte(std::string_view acsc, char letter) {
  // acsc is a run of pairs, the VT100 letter and then the terminal's own byte for it. The first
  // match wins, and an odd byte at the end is ignored.
  for (std::size_t i = 0; i + 1 < acsc.size(); i += 2)
    if (acsc[i] == letter) return acsc[i + 1];
  return 0;
}

}  // namespace

char32_t Cp437ToUnicode(std::uint8_t c) {
  if (c < 0x20) return kLow[c];
  if (c == 0x7F) return 0x2302;
  if (c < 0x80) return c;
  return kHigh[c - 0x80];
}

// Gives 0x80 to 0xFF, or -1 for a character outside the upper half, ASCII included: U+00E9 is
// found at index 2 and gives 0x82.
int UnicodeToUpperCp437(char32_t u) {
  for (std::size_t i = 0; i < kHigh.size(); ++i)
    if (kHigh[i] == u) return static_cast<int>(0x80 + i);
  return -1;
}

// The first byte tells the length and each later one carries six bits: U+2500 becomes E2 94 80.
std::string Utf8(char32_t u) {
  std::string s;
  if (u < 0x80) {
    s.push_back(static_cast<char>(u));
  } else if (u < 0x800) {
    s.push_back(static_cast<char>(0xC0 | (u >> 6)));
    s.push_back(static_cast<char>(0x80 | (u & 0x3F)));
  } else if (u < 0x10000) {
    s.push_back(static_cast<char>(0xE0 | (u >> 12)));
    s.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | (u & 0x3F)));
  } else {
    s.push_back(static_cast<char>(0xF0 | (u >> 18)));
    s.push_back(static_cast<char>(0x80 | ((u >> 12) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | (u & 0x3F)));
  }
  return s;
}

char Cp437ToVt100(std::uint8_t c) {
  for (const Vt100Char& v : kVt100)
    if (v.code == c) return v.letter;
  return 0;
}

char Cp437ToAscii(std::uint8_t c) {
  if (c < 0x20) return kAsciiLow[c];
  if (c == 0x7F) return '^';
  if (c < 0x80) return static_cast<char>(c);
  return kAsciiHigh[c - 0x80];
}

GlyphTable MakeGlyphTable(bool utf8, std::string_view acsc) {
  GlyphTable t;
  // The counter is an int because an eight-bit one would wrap from 255 to 0 and the loop would not
  // end.
  for (int c = 0; c < 256; ++c) {
    const auto code = static_cast<std::uint8_t>(c);
    Glyph& g = t.glyph[c];
    if (utf8) {
      // Codes below 32 become pictures or a blank here, so no control character reaches the
      // terminal as a glyph.
      g.bytes = Utf8(Cp437ToUnicode(code));
      continue;
    }
    const char letter = Cp437ToVt100(code);
    const char drawn = letter ? AlternateByte(acsc, letter) : 0;
    // Only a printable byte is accepted; 0, for a code without a letter or a letter the terminal
    // lacks, falls through to ASCII. With acsc "qq", 0xCD is drawn as 'q' from the alternate set,
    // a single line; with an empty acsc it becomes '='.
    if (drawn > 0x20 && drawn < 0x7F) {
      g.bytes.assign(1, drawn);
      g.alternate = true;
    } else {
      g.bytes.assign(1, Cp437ToAscii(code));
    }
  }
  return t;
}

}  // namespace kaven::host
