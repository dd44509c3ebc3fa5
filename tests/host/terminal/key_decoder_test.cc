// Terminal bytes to DOS key codes.
#include "host/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "host/key_codes.h"
#include "support/table.h"

namespace kaven::host {

// gtest shows a mouse report by its fields.
static void PrintTo(const Input& in, std::ostream* os) {
  if (!in.isMouse()) {
    *os << "key " << in.key;
    return;
  }
  const MouseEvent& m = in.mouse;
  *os << "mouse action " << int(m.action) << " button " << int(m.button) << " row " << m.row
      << " column " << m.column << (m.shift ? " shift" : "") << (m.alt ? " alt" : "")
      << (m.ctrl ? " ctrl" : "");
}

namespace {

using Codes = std::vector<int>;
using Inputs = std::vector<Input>;
using Action = MouseEvent::Action;
using Button = MouseEvent::Button;

// The keys of what was decoded; a mouse report shows as 0.
Codes KeysOf(const TerminalInputs& out) {
  Codes codes;
  for (const Input& in : out) codes.push_back(in.key);
  return codes;
}

// Every key that the bytes give, with the wait for more bytes over at the end.
Codes Decode(std::string_view bytes, bool utf8 = true) {
  KeyDecoder d(utf8);
  TerminalInputs out;
  d.feed(bytes, out);
  d.expire(out);
  return KeysOf(out);
}

// Everything the bytes give, keys and mouse reports, fed at once.
Inputs DecodeAll(std::string_view bytes) {
  KeyDecoder d;
  TerminalInputs out;
  d.feed(bytes, out);
  d.expire(out);
  return Inputs(out.begin(), out.end());
}

Input Key(int code) { return Input::OfKey(static_cast<std::int16_t>(code)); }
Input Mouse(const MouseEvent& m) { return Input::OfMouse(m); }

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
      // rxvt: Shift with the arrows (CSI a-d), Ctrl with them (SS3 a-d), and
      // with the keys of "CSI n ~" ("$" Shift, "^" Ctrl).
      {"\033[a", {key::kUp}},
      {"\033[d", {key::kLeft}},
      {"\033Ob", {key::kCtrlDown}},
      {"\033Oc", {key::kCtrlRight}},
      {"\033Od", {key::kCtrlLeft}},
      {"\033[3$", {key::kDel}},
      {"\033[23$", {key::kShiftF11}},
      {"\033[2^", {key::kCtrlIns}},
      {"\033[3^", {key::kCtrlDel}},
      {"\033[5^", {key::kCtrlPgUp}},
      {"\033[6^", {key::kCtrlPgDn}},
      {"\033[7^", {key::kCtrlHome}},
      {"\033[8^", {key::kCtrlEnd}},
      {"\033[11^", {key::kCtrlF1}},
      {"\033[21^", {key::kCtrlF10}},
      {"\033[24^", {key::kCtrlF12}},
      {"\033[1;5^", {}},
      {"\033[1a", {}},
      // The keypad in application mode types its characters.
      {"\033Op", {'0'}},
      {"\033Ot", {'4'}},
      {"\033Oy", {'9'}},
      {"\033Oj", {'*'}},
      {"\033Ok", {'+'}},
      {"\033Ol", {','}},
      {"\033Om", {'-'}},
      {"\033On", {'.'}},
      {"\033Oo", {'/'}},
      {"\033OX", {'='}},
      {"\033OM", {key::kEnter}},
      {"\033Oz", {}},
      // With a modifier, the first parameter of a letter key is 1.
      {"\033[2;5A", {}},
      {"\033[3;2D", {}},
      {"\033[;5A", {key::kCtrlUp}},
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

TEST(KeyDecoderTest, MouseReportsInBothForms) {
  constexpr MouseEvent kLeft{
      .action = Action::Press, .button = Button::Left, .row = 5, .column = 12};
  const auto With = [&](MouseEvent m, bool shift, bool alt, bool ctrl) {
    m.shift = shift;
    m.alt = alt;
    m.ctrl = ctrl;
    return m;
  };
  const auto At = [](MouseEvent m, int row, int column) {
    m.row = row;
    m.column = column;
    return m;
  };
  const auto As = [](MouseEvent m, Action action, Button button) {
    m.action = action;
    m.button = button;
    return m;
  };
  struct Case {
    const char* bytes;
    Inputs inputs;
  };
  const Case cases[] = {
      // CSI < code ; column ; row, M a press and m a release.
      {"\033[<0;12;5M", {Mouse(kLeft)}},
      {"\033[<0;12;5m", {Mouse(As(kLeft, Action::Release, Button::Left))}},
      {"\033[<1;12;5M", {Mouse(As(kLeft, Action::Press, Button::Middle))}},
      {"\033[<2;12;5m", {Mouse(As(kLeft, Action::Release, Button::Right))}},
      {"\033[<64;12;5M", {Mouse(As(kLeft, Action::WheelUp, Button::None))}},
      {"\033[<65;12;5M", {Mouse(As(kLeft, Action::WheelDown, Button::None))}},
      {"\033[<4;12;5M", {Mouse(With(kLeft, true, false, false))}},
      {"\033[<8;12;5M", {Mouse(With(kLeft, false, true, false))}},
      {"\033[<16;12;5M", {Mouse(With(kLeft, false, false, true))}},
      {"\033[<30;12;5m",
       {Mouse(With(As(kLeft, Action::Release, Button::Right), true, true, true))}},
      {"\033[<81;12;5M",
       {Mouse(With(As(kLeft, Action::WheelDown, Button::None), false, false, true))}},
      {"\033[<0;1;1M", {Mouse(At(kLeft, 1, 1))}},
      {"\033[<0;300;240M", {Mouse(At(kLeft, 240, 300))}},  // past what the older form can say
      {"\033[<0;00012;005M", {Mouse(kLeft)}},
      // CSI M and three bytes of 32 + code, column, row; code 3 a release of any button.
      {"\033[M ,%", {Mouse(kLeft)}},
      {"\033[M#,%", {Mouse(As(kLeft, Action::Release, Button::None))}},
      {"\033[M\",%", {Mouse(As(kLeft, Action::Press, Button::Right))}},
      {"\033[M`,%", {Mouse(As(kLeft, Action::WheelUp, Button::None))}},
      {"\033[Ma,%", {Mouse(As(kLeft, Action::WheelDown, Button::None))}},
      {"\033[M4,%", {Mouse(With(kLeft, true, false, true))}},
      {"\033[M !!", {Mouse(At(kLeft, 1, 1))}},
      {"\033[M \xFF\xFF", {Mouse(At(kLeft, 223, 223))}},
      {"\033[M \xC3\xA9", {Mouse(At(kLeft, 137, 163))}},  // raw bytes, not UTF-8
      // Between keys, in order.
      {"a\033[<0;12;5Mb\033[M ,%c", {Key('a'), Mouse(kLeft), Key('b'), Mouse(kLeft), Key('c')}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DecodeAll(c.bytes), c.inputs) << testing::PrintToString(c.bytes);
}

// Reports kaven does not take (movement, the wheel sideways, buttons beyond
// the third) and broken ones go whole; the keys around them stay.
TEST(KeyDecoderTest, MouseReportsNotTakenOrMalformedLeaveTheKeysAround) {
  struct Case {
    const char* bytes;
    Codes codes;
  };
  const Case cases[] = {
      {"a\033[<32;5;5Mb", {'a', 'b'}},   // movement with a button held
      {"a\033[<35;5;5Mb", {'a', 'b'}},   // movement without one
      {"a\033[<66;5;5Mb", {'a', 'b'}},   // the wheel sideways
      {"a\033[<128;5;5Mb", {'a', 'b'}},  // the eighth button
      {"a\033[<64;5;5mb", {'a', 'b'}},   // a wheel does not come up
      {"a\033[<3;5;5Mb", {'a', 'b'}},    // no button
      {"a\033[<0;12Mb", {'a', 'b'}},     // two numbers
      {"a\033[<0;1;1;1Mb", {'a', 'b'}},  // four
      {"a\033[<;1;1Mb", {'a', 'b'}},     // one left out
      {"a\033[<0;1;Mb", {'a', 'b'}},
      {"a\033[<0;0;5Mb", {'a', 'b'}},               // no column 0
      {"a\033[<0;5;0mb", {'a', 'b'}},               // nor row 0
      {"a\033[<0;123456;1Mb", {'a', 'b'}},          // too long a number
      {"a\033[<0;1;1xb", {'a', 'b'}},               // another final byte
      {"a\033[<0;1\033[Ab", {'a', key::kUp, 'b'}},  // broken off by the next sequence
      {"a\033[<0;1\rb", {'a', key::kEnter, 'b'}},   // ... or a control character
      {"a\033[M@!!b", {'a', 'b'}},                  // movement, older form
      {"a\033[Mb!!b", {'a', 'b'}},                  // the wheel sideways
      {"a\033[M  !b", {'a', 'b'}},                  // no column 0
      {"a\033[M !\x1f"
       "b",
       {'a', 'b'}},                                // nor row 0
      {"a\033[M !\033[Ab", {'a', key::kUp, 'b'}},  // cut short by the next sequence
      {"a\033[M\033b", {'a', key::kAltB}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Decode(c.bytes), c.codes) << testing::PrintToString(c.bytes);
}

// Reports as they may come: in pieces split anywhere give what they give
// whole, and nothing waits once the last piece is in.
TEST(KeyDecoderTest, MouseReportsSplitAcrossReadsAreJoined) {
  for (const std::string bytes :
       {"\033[<0;12;5Mq", "\033[<65;300;240mq", "\033[M ,%q", "\033[M#\xFF\xFFq", "\033[<32;5;5Mq",
        "\033[<0;1\033[Aq", "\033[M !\033[Aq"}) {
    const Inputs whole = DecodeAll(bytes);
    for (std::size_t split = 1; split < bytes.size(); ++split) {
      KeyDecoder d;
      TerminalInputs out;
      d.feed(bytes.substr(0, split), out);
      d.feed(bytes.substr(split), out);
      EXPECT_FALSE(d.pending()) << testing::PrintToString(bytes) << " at " << split;
      EXPECT_EQ(Inputs(out.begin(), out.end()), whole)
          << testing::PrintToString(bytes) << " at " << split;
    }
  }
}

TEST(KeyDecoderTest, CtrlAtIsAKeyWithoutACharacter) {
  EXPECT_EQ(Decode(std::string_view("\0", 1)), Codes{key::kCtrlAt});
}

TEST(KeyDecoderTest, EscAloneWaitsThenIsEsc) {
  KeyDecoder d;
  TerminalInputs out;
  d.feed("\033", out);
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(d.pending());
  d.expire(out);
  EXPECT_EQ(KeysOf(out), Codes{key::kEsc});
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
  TerminalInputs out;
  d.feed("x\033[", out);
  EXPECT_EQ(KeysOf(out), Codes{'x'});
  d.feed("1", out);
  d.feed("5~\033O", out);
  d.feed("B\xE2\x94", out);
  d.feed("\x80", out);
  EXPECT_EQ(KeysOf(out), (Codes{'x', key::kF5, key::kDown, 0xC4}));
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
  // What would be UTF-8 is Meta with each byte (with ")" and Ctrl+Q, no key).
  EXPECT_EQ(Decode("\xC3\xA9", false), Codes{key::kAltC});
  EXPECT_EQ(Decode("\xE2\x96\x91", false), Codes{key::kAltB});
  // In UTF-8, a byte that cannot begin a character is read the same way.
  EXPECT_EQ(Decode("\xE5"
                   "a"),
            (Codes{key::kAltE, 'a'}));
}

// Only the shortest form of a character is UTF-8, and only with the right
// continuation bytes: anything else is no character, its first byte read
// as Meta with that byte and each further one on its own.
TEST(KeyDecoderTest, OverlongOrBrokenUtf8IsNoCharacter) {
  const int altBacktick = AltKeyCode('`');
  struct Case {
    const char* bytes;
    Codes codes;
  };
  const Case cases[] = {
      {"\xC1\x81", {key::kAltA}},           // "A" in two bytes
      {"\xC0\x80x", {'x'}},                 // NUL in two
      {"\xE0\x83\xA9", {altBacktick}},      // U+00E9 in three
      {"\xF0\x82\x96\x91", {key::kAltP}},   // U+2591 in four
      {"\xED\xA0\x80", {key::kAltM, ' '}},  // a surrogate (0xA0 is Meta-Space)
      {"\xF4\x90\x80\x80", {key::kAltT}},   // past U+10FFFF
      {"\xF5\x80\x80\x80", {key::kAltU}},   // no such lead byte
      {"\xC3(", {key::kAltC, '('}},         // a continuation byte missing
      {"\xE2\x96(", {key::kAltB, '('}},
      {"\xF0\x9F\x98(", {key::kAltP, '('}},
      {"\xE2\x96\xE2\x96\x91", {key::kAltB, 0xB0}},  // a new character begins
  };
  for (const Case& c : cases)
    EXPECT_EQ(Decode(c.bytes), c.codes) << testing::PrintToString(c.bytes);
}

// Bytes that may begin a longer sequence wait for the rest, however it is
// split: a key of the common terminals, or a terminfo sequence longer than
// another one.  Once the wait is over they stand for what they are.
TEST(KeyDecoderTest, APrefixOfAKnownSequenceWaitsForTheRest) {
  struct Case {
    const char* first;
    const char* rest;
    Codes codes;
  };
  test::ForEachRow<Case>(
      {
          {"\033[1;5", "A", {key::kCtrlUp}},
          {"\033[15", "~", {key::kF5}},
          {"\033O", "P", {key::kF1}},
          {"\033O5", "R", {key::kCtrlF3}},
          {"\033[[", "B", {key::kF2}},
          {"\033[2", "~", {key::kIns}},  // terminfo: "\033[2" Home, "\033[2~" Ins
          {"\033[2", "x", {key::kHome, 'x'}},
          {"\xE2\x96", "\x91", {0xB0}},
      },
      [](const Case& c) {
        KeyDecoder d;
        d.addSequence("\033[2", key::kHome);
        d.addSequence("\033[2~", key::kIns);
        TerminalInputs out;
        d.feed(c.first, out);
        EXPECT_TRUE(out.empty()) << c.first;
        EXPECT_TRUE(d.pending()) << c.first;
        d.feed(c.rest, out);
        EXPECT_EQ(KeysOf(out), c.codes) << c.first << c.rest;
        EXPECT_FALSE(d.pending());
      });
  KeyDecoder d;
  d.addSequence("\033[2", key::kHome);
  d.addSequence("\033[2~", key::kIns);
  TerminalInputs out;
  d.feed("\033[2", out);
  d.expire(out);
  EXPECT_EQ(KeysOf(out), Codes{key::kHome});
}

TEST(KeyDecoderTest, TerminfoSequencesTakePrecedence) {
  KeyDecoder d;
  d.addSequence("\033Ow", key::kHome);  // a keypad 7 that is Home
  d.addSequence("\033[G", key::kPgDn);  // an odd PgDn
  d.addSequence("x", key::kF1);         // keys are sequences: single bytes are refused
  TerminalInputs out;
  d.feed("\033Ow\033[Gx\033Ox", out);
  EXPECT_EQ(KeysOf(out), (Codes{key::kHome, key::kPgDn, 'x', '8'}));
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
    TerminalInputs out;
    d.feed(noise, out);
    d.expire(out);
    EXPECT_FALSE(d.pending());
    for (const Input& in : out)
      EXPECT_TRUE(!in.isMouse() || (in.mouse.row >= 1 && in.mouse.column >= 1));
    out.clear();
    d.feed("\033[D", out);
    EXPECT_EQ(KeysOf(out), Codes{key::kLeft}) << testing::PrintToString(noise);
  }
}

}  // namespace
}  // namespace kaven::host
