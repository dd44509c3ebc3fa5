// Terminal bytes to DOS key codes.
#include "host/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "host/key_codes.h"

namespace kaven::host {
namespace {

using Codes = std::vector<int>;

// Every key that the bytes give, with the wait for more bytes over at the end.
Codes Decode(std::string_view bytes, bool utf8 = true) {
  KeyDecoder d(utf8);
  TypeAhead out;
  d.feed(bytes, out);
  d.expire(out);
  return Codes(out.begin(), out.end());
}

TEST(KeyDecoderTest, SequencesOfTheCommonTerminals) {
  struct Case {
    const char* bytes;
    Codes codes;
  };
  const Case cases[] = {
      // Characters and control keys.
      {"a", {'a'}},
      {"Z~ ", {'Z', '~', ' '}},
      {"\x7F", {key::kBackspace}},
      {"\b", {key::kBackspace}},
      {"\r", {key::kEnter}},
      {"\n", {key::kEnter}},
      {"\t", {key::kTab}},
      {"\x05", {key::kCtrlE}},
      {"\x03", {key::kCtrlC}},
      // Cursor block, normal (CSI) and application (SS3) forms.
      {"\033[A", {key::kUp}},
      {"\033[B", {key::kDown}},
      {"\033[C", {key::kRight}},
      {"\033[D", {key::kLeft}},
      {"\033OA", {key::kUp}},
      {"\033OB", {key::kDown}},
      {"\033OC", {key::kRight}},
      {"\033OD", {key::kLeft}},
      {"\033[H", {key::kHome}},
      {"\033[F", {key::kEnd}},
      {"\033OH", {key::kHome}},
      {"\033OF", {key::kEnd}},
      {"\033[1~", {key::kHome}},
      {"\033[4~", {key::kEnd}},
      {"\033[7~", {key::kHome}},
      {"\033[8~", {key::kEnd}},
      {"\033[5~", {key::kPgUp}},
      {"\033[6~", {key::kPgDn}},
      {"\033[2~", {key::kIns}},
      {"\033[3~", {key::kDel}},
      // Function keys: xterm, vt220, linux console, rxvt.
      {"\033OP", {key::kF1}},
      {"\033OQ", {key::kF2}},
      {"\033OR", {key::kF3}},
      {"\033OS", {key::kF4}},
      {"\033[11~", {key::kF1}},
      {"\033[15~", {key::kF5}},
      {"\033[17~", {key::kF6}},
      {"\033[21~", {key::kF10}},
      {"\033[[A", {key::kF1}},
      {"\033[[E", {key::kF5}},
      {"\033[23~", {key::kF11}},
      {"\033[24~", {key::kF12}},
      {"\033[Z", {key::kShiftTab}},
      // Modifiers.
      {"\033[1;5D", {key::kCtrlLeft}},
      {"\033[1;5C", {key::kCtrlRight}},
      {"\033[1;2A", {key::kUp}},
      {"\033[1;3B", {key::kAltDown}},
      {"\033[5;5~", {key::kCtrlPgUp}},
      {"\033[1;2P", {key::kShiftF1}},
      {"\033[15;5~", {key::kCtrlF5}},
      {"\033[1;6A", {}},
      {"\033[2$", {key::kIns}},
      {"\033Oa", {key::kCtrlUp}},
      // Alt with a letter: Esc prefix.
      {"\033q", {key::kAltQ}},
      {"\033p", {key::kAltP}},
      {"\033a", {key::kAltA}},
      {"\033l", {key::kAltL}},
      {"\033z", {key::kAltZ}},
      {"\033m", {key::kAltM}},
      {"\033e", {key::kAltE}},
      {"\033R", {key::kAltR}},
      {"\033c", {key::kAltC}},
      {"\0331", {key::kAlt1}},
      {"\0330", {key::kAlt0}},
      {"\033\x7F", {key::kAltBackspace}},
      // UTF-8 into the code page; no counterpart, no key.
      {"\xC3\xA9", {0x82}},
      {"\xE2\x96\x91", {0xB0}},
      {"\xC2\xA3", {0x9C}},
      {"\xE2\x82\xAC", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Decode(c.bytes), c.codes) << testing::PrintToString(c.bytes);
}

// Forms that some terminals send and the common table above leaves out.
TEST(KeyDecoderTest, LessCommonFormsOfTheKeys) {
  struct Case {
    const char* bytes;
    Codes codes;
  };
  const Case cases[] = {
      // Alt+Space: the BIOS gives its character, a blank (Esc prefix or
      // meta bit alike).
      {"\033 ", {' '}},
      {"\033 x", {' ', 'x'}},
      // The linux console's Shift+F3 to Shift+F10 (Shift+F1 and F2 send
      // what F11 and F12 send).
      {"\033[25~", {key::kShiftF3}},
      {"\033[26~", {key::kShiftF4}},
      {"\033[28~", {key::kShiftF5}},
      {"\033[29~", {key::kShiftF6}},
      {"\033[31~", {key::kShiftF7}},
      {"\033[32~", {key::kShiftF8}},
      {"\033[33~", {key::kShiftF9}},
      {"\033[34~", {key::kShiftF10}},
      {"\033[25;5~", {}},
      // The modifier without the 1 before it.
      {"\033[2A", {key::kUp}},
      {"\033[5A", {key::kCtrlUp}},
      {"\033[3C", {key::kAltRight}},
      {"\033[5H", {key::kCtrlHome}},
      {"\033[2P", {key::kShiftF1}},
      {"\033[5S", {key::kCtrlF4}},
      {"\033[6A", {}},
      // SS3 with modifier digits.
      {"\033O5A", {key::kCtrlUp}},
      {"\033O2P", {key::kShiftF1}},
      {"\033O3Q", {key::kAltF2}},
      {"\033O5R", {key::kCtrlF3}},
      {"\033O6A", {}},
      // A lone Esc inside a sequence breaks it off and starts the next key.
      {"\033[1;\033x", {key::kAltX}},
      {"\033[\033[A", {key::kUp}},
      {"\033O\033", {key::kAltO, key::kEsc}},
      {"\033[15\033", {key::kEsc}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Decode(c.bytes), c.codes) << testing::PrintToString(c.bytes);
  EXPECT_EQ(Decode("\xA0", false), Codes{' '});  // Meta-Space
}

// A mouse report may come in pieces; none of it is a key.
TEST(KeyDecoderTest, AMouseReportSplitAcrossReadsIsDroppedWhole) {
  for (const auto& [first, second] : {std::pair{"\033[<0;12;", "5Mq"},
                                      {"\033[<", "0;1;1mq"},
                                      {"\033[M", " !!q"},
                                      {"\033[M !", "!q"}}) {
    KeyDecoder d;
    TypeAhead out;
    d.feed(first, out);
    EXPECT_TRUE(out.empty()) << first;
    d.feed(second, out);
    EXPECT_EQ(Codes(out.begin(), out.end()), Codes{'q'}) << first << second;
    EXPECT_FALSE(d.pending());
  }
}

TEST(KeyDecoderTest, CtrlAtIsAKeyWithoutACharacter) {
  EXPECT_EQ(Decode(std::string_view("\0", 1)), Codes{key::kCtrlAt});
}

TEST(KeyDecoderTest, EscAloneWaitsThenIsEsc) {
  KeyDecoder d;
  TypeAhead out;
  d.feed("\033", out);
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(d.pending());
  d.expire(out);
  EXPECT_EQ(Codes(out.begin(), out.end()), Codes{key::kEsc});
  EXPECT_FALSE(d.pending());

  EXPECT_EQ(Decode("\033\033"), (Codes{key::kEsc, key::kEsc}));
  EXPECT_EQ(Decode("\033\033[A"), (Codes{key::kEsc, key::kUp}));
  EXPECT_EQ(Decode("\033\x03"), (Codes{key::kEsc, key::kCtrlC}));
  // Esc followed by the start of a sequence that never ends: Alt-[ and Alt-O.
  EXPECT_EQ(Decode("\033["), Codes{key::kAltBracket});
  EXPECT_EQ(Decode("\033O"), Codes{key::kAltO});
}

TEST(KeyDecoderTest, SequencesSplitAcrossReadsAreJoined) {
  KeyDecoder d;
  TypeAhead out;
  d.feed("x\033[", out);
  EXPECT_EQ(Codes(out.begin(), out.end()), Codes{'x'});
  d.feed("1", out);
  d.feed("5~\033O", out);
  d.feed("B\xE2\x94", out);
  d.feed("\x80", out);
  EXPECT_EQ(Codes(out.begin(), out.end()), (Codes{'x', key::kF5, key::kDown, 0xC4}));
  EXPECT_FALSE(d.pending());
}

TEST(KeyDecoderTest, BadSequencesAreDroppedAndTheNextKeyComesThrough) {
  struct Case {
    const char* bytes;
    Codes codes;
  };
  const Case cases[] = {
      {"\033[99~a", {'a'}},                  // unknown key number
      {"\033[1;2;3Ab", {'b'}},               // too many parameters
      {"\033[<0;12;5Mq", {'q'}},             // a mouse report (SGR)
      {"\033[M !!x", {'x'}},                 // a mouse report (X10)
      {"\033[?1;2cy", {'y'}},                // a reply to a query
      {"\033[200~hi\033[201~", {'h', 'i'}},  // pasted text, its marks dropped
      {"\033[1\r", {key::kEnter}},           // broken off by a control character
      {"\033[12\033[A", {key::kUp}},         // broken off by the next sequence
      {"\033[[zk", {'k'}},                   // unknown linux console key
      {"\033[Eu", {'u'}},                    // the keypad centre has no code
      {"\x80"
       "a",
       {'a'}},  // a stray continuation byte
      {"\xE2\x82\xAC"
       "b",
       {'b'}},  // a character outside the code page
  };
  for (const Case& c : cases)
    EXPECT_EQ(Decode(c.bytes), c.codes) << testing::PrintToString(c.bytes);
}

TEST(KeyDecoderTest, MetaBitIsAltWithoutUtf8) {
  EXPECT_EQ(Decode("\xF1", false), Codes{key::kAltQ});  // Meta-q
  EXPECT_EQ(Decode("\xE5", false), Codes{key::kAltE});  // Meta-e
  // In UTF-8, a byte that cannot begin a character is read the same way.
  EXPECT_EQ(Decode("\xE5"
                   "a"),
            (Codes{key::kAltE, 'a'}));
}

TEST(KeyDecoderTest, TerminfoSequencesTakePrecedence) {
  KeyDecoder d;
  d.addSequence("\033Ow", key::kHome);  // a keypad 7 that is Home
  d.addSequence("\033[G", key::kPgDn);  // an odd PgDn
  d.addSequence("x", key::kF1);         // keys are sequences: single bytes are refused
  TypeAhead out;
  d.feed("\033Ow\033[Gx\033Ox", out);
  EXPECT_EQ(Codes(out.begin(), out.end()), (Codes{key::kHome, key::kPgDn, 'x', '8'}));
}

TEST(KeyDecoderTest, AnyBytesLeaveTheDecoderReadyForTheNextKey) {
  std::mt19937 random(1234);
  for (int round = 0; round < 200; ++round) {
    std::string noise(static_cast<std::size_t>(random() % 64), '\0');
    for (char& c : noise) {
      // Favour the bytes that make up sequences.
      const unsigned r = random() % 8;
      c = r == 0 ? '\033' : r == 1 ? '[' : r == 2 ? 'O' : static_cast<char>(random() % 256);
    }
    KeyDecoder d;
    TypeAhead out;
    d.feed(noise, out);
    d.expire(out);
    EXPECT_FALSE(d.pending());
    for (auto k : out) EXPECT_NE(k, 0) << "a key code 0 is no key";
    out.clear();
    d.feed("\033[D", out);
    EXPECT_EQ(Codes(out.begin(), out.end()), Codes{key::kLeft}) << testing::PrintToString(noise);
  }
}

}  // namespace
}  // namespace kaven::host
