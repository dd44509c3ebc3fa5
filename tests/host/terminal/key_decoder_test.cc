// Terminal bytes to DOS key codes.
#include "host/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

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
      {"\x7F", {8}},
      {"\b", {8}},
      {"\r", {13}},
      {"\n", {13}},
      {"\t", {9}},
      {"\x05", {5}},
      {"\x03", {3}},
      // Cursor block, normal (CSI) and application (SS3) forms.
      {"\033[A", {-72}},
      {"\033[B", {-80}},
      {"\033[C", {-77}},
      {"\033[D", {-75}},
      {"\033OA", {-72}},
      {"\033OB", {-80}},
      {"\033OC", {-77}},
      {"\033OD", {-75}},
      {"\033[H", {-71}},
      {"\033[F", {-79}},
      {"\033OH", {-71}},
      {"\033OF", {-79}},
      {"\033[1~", {-71}},
      {"\033[4~", {-79}},
      {"\033[7~", {-71}},
      {"\033[8~", {-79}},
      {"\033[5~", {-73}},
      {"\033[6~", {-81}},
      {"\033[2~", {-82}},
      {"\033[3~", {-83}},
      // Function keys: xterm, vt220, linux console, rxvt.
      {"\033OP", {-59}},
      {"\033OQ", {-60}},
      {"\033OR", {-61}},
      {"\033OS", {-62}},
      {"\033[11~", {-59}},
      {"\033[15~", {-63}},
      {"\033[17~", {-64}},
      {"\033[21~", {-68}},
      {"\033[[A", {-59}},
      {"\033[[E", {-63}},
      {"\033[23~", {-133}},
      {"\033[24~", {-134}},
      {"\033[Z", {-15}},
      // Modifiers.
      {"\033[1;5D", {-115}},
      {"\033[1;5C", {-116}},
      {"\033[1;2A", {-72}},
      {"\033[1;3B", {-160}},
      {"\033[5;5~", {-132}},
      {"\033[1;2P", {-84}},
      {"\033[15;5~", {-98}},
      {"\033[1;6A", {}},
      {"\033[2$", {-82}},
      {"\033Oa", {-141}},
      // Alt with a letter: Esc prefix.
      {"\033q", {-16}},
      {"\033p", {-25}},
      {"\033a", {-30}},
      {"\033l", {-38}},
      {"\033z", {-44}},
      {"\033m", {-50}},
      {"\033e", {-18}},
      {"\033R", {-19}},
      {"\033c", {-46}},
      {"\0331", {-120}},
      {"\0330", {-129}},
      {"\033\x7F", {-14}},
      // UTF-8 into the code page; no counterpart, no key.
      {"\xC3\xA9", {0x82}},
      {"\xE2\x96\x91", {0xB0}},
      {"\xC2\xA3", {0x9C}},
      {"\xE2\x82\xAC", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Decode(c.bytes), c.codes) << testing::PrintToString(c.bytes);
}

TEST(KeyDecoderTest, CtrlAtIsAKeyWithoutACharacter) {
  EXPECT_EQ(Decode(std::string_view("\0", 1)), Codes{-3});
}

TEST(KeyDecoderTest, EscAloneWaitsThenIsEsc) {
  KeyDecoder d;
  TypeAhead out;
  d.feed("\033", out);
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(d.pending());
  d.expire(out);
  EXPECT_EQ(Codes(out.begin(), out.end()), Codes{27});
  EXPECT_FALSE(d.pending());

  EXPECT_EQ(Decode("\033\033"), (Codes{27, 27}));
  EXPECT_EQ(Decode("\033\033[A"), (Codes{27, -72}));
  EXPECT_EQ(Decode("\033\x03"), (Codes{27, 3}));
  // Esc followed by the start of a sequence that never ends: Alt-[ and Alt-O.
  EXPECT_EQ(Decode("\033["), Codes{-26});
  EXPECT_EQ(Decode("\033O"), Codes{-24});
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
  EXPECT_EQ(Codes(out.begin(), out.end()), (Codes{'x', -63, -80, 0xC4}));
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
      {"\033[1\r", {13}},                    // broken off by a control character
      {"\033[12\033[A", {-72}},              // broken off by the next sequence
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
  EXPECT_EQ(Decode("\xF1", false), Codes{-16});  // Meta-q
  EXPECT_EQ(Decode("\xE5", false), Codes{-18});  // Meta-e
  // In UTF-8, a byte that cannot begin a character is read the same way.
  EXPECT_EQ(Decode("\xE5"
                   "a"),
            (Codes{-18, 'a'}));
}

TEST(KeyDecoderTest, TerminfoSequencesTakePrecedence) {
  KeyDecoder d;
  d.addSequence("\033Ow", -71);  // a keypad 7 that is Home
  d.addSequence("\033[G", -81);  // an odd PgDn
  d.addSequence("x", -59);       // keys are sequences: single bytes are refused
  TypeAhead out;
  d.feed("\033Ow\033[Gx\033Ox", out);
  EXPECT_EQ(Codes(out.begin(), out.end()), (Codes{-71, -81, 'x', '8'}));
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
    EXPECT_EQ(Codes(out.begin(), out.end()), Codes{-75}) << testing::PrintToString(noise);
  }
}

}  // namespace
}  // namespace kaven::host
