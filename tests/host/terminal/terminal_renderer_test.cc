// The bytes that bring a terminal to a page of cells.
#include "host/terminal/terminal_renderer.h"

#include <gtest/gtest.h>

#include <string>

#include "support/table.h"

namespace kaven::host {
namespace {

constexpr std::string_view kXtermAcsc = "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
const std::string kSgr0 = "\033(B\033[m";
const std::string kCivis = "\033[?25l";
const std::string kCnorm = "\033[?12l\033[?25h";

// xterm-256color, as its terminfo entry has it.
TerminalCaps Xterm() {
  TerminalCaps c;
  c.cup = "\033[%i%p1%d;%p2%dH";
  c.cuf = "\033[%p1%dC";
  c.cub1 = "\b";
  c.setaf = "\033[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
  c.setab = "\033[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m";
  c.ss = "\033[%p1%d q";
  c.se = "\033[0 q";
  c.sgr0 = kSgr0;
  c.bold = "\033[1m";
  c.blink = "\033[5m";
  c.rev = "\033[7m";
  c.smacs = "\033(0";
  c.rmacs = "\033(B";
  c.civis = kCivis;
  c.cnorm = kCnorm;
  c.cvvis = "\033[?12;25h";
  c.colors = 256;
  return c;
}

// The linux console: eight colours, no cursor-style control.
TerminalCaps Linux() {
  TerminalCaps c = Xterm();
  c.setaf = "\033[3%p1%dm";
  c.setab = "\033[4%p1%dm";
  c.sgr0 = "\033[m\017";
  c.ss.clear();
  c.se.clear();
  c.cnorm = "\033[?25h\033[?0c";
  c.cvvis = "\033[?25h\033[?8c";
  c.colors = 8;
  return c;
}

std::string Cup(int row, int col) {
  return "\033[" + std::to_string(row) + ";" + std::to_string(col) + "H";
}

struct Screen {
  explicit Screen(int cols, int rows, TerminalCaps caps = Xterm(), bool utf8 = true)
      : renderer(caps, MakeGlyphTable(utf8, kXtermAcsc)) {
    page.reset(cols, rows);
    page.cursorStart |= kCursorHiddenBit;
    renderer.setSize(cols, rows);
  }
  std::string render() {
    std::string out;
    renderer.render(page, out);
    page.clean();
    return out;
  }
  void put(int row, int col, char ch, int attr = 0x07) {
    page.set(page.indexOf(row, col),
             static_cast<std::uint16_t>(attr << 8 | static_cast<std::uint8_t>(ch)));
  }
  void show(int row, int col, std::uint8_t start, std::uint8_t end) {
    page.cursorRow = row;
    page.cursorCol = col;
    page.cursorStart = start;
    page.cursorEnd = end;
  }
  TextPage page;
  TerminalRenderer renderer;
};

TEST(TerminalRendererTest, FirstPaintSendsEachCellOnceInOneColour) {
  Screen s(80, 25);
  std::string expected = Cup(1, 1) + kSgr0 + "\033[37m\033[40m" + std::string(80, ' ');
  for (int row = 2; row <= 25; ++row) expected += Cup(row, 1) + std::string(80, ' ');
  expected += kCivis;
  EXPECT_EQ(s.render(), expected);
  EXPECT_EQ(s.render(), "");  // nothing changed, nothing sent
}

TEST(TerminalRendererTest, ATypedCharacterCostsOneByte) {
  Screen s(80, 25);
  s.show(7, 30, 6, 7);
  s.render();
  s.put(7, 30, 'x');
  s.show(7, 31, 6, 7);
  EXPECT_EQ(s.render(), "x");
  s.show(7, 30, 6, 7);  // Left
  EXPECT_EQ(s.render(), "\b");
  // A cell elsewhere: there, then back to the cursor.
  s.put(1, 1, 'y');
  EXPECT_EQ(s.render(), Cup(1, 1) + "y" + Cup(7, 30));
}

TEST(TerminalRendererTest, CellsThatLookTheSameAreNotSent) {
  Screen s(20, 2);
  s.put(2, 2, ' ', 0x10);
  s.render();
  s.put(1, 1, ' ', 0x0F);   // a blank in another foreground looks the same
  s.put(1, 2, '\0', 0x07);  // character 0 shows as a blank
  EXPECT_EQ(s.render(), "");
  // A blank takes whatever foreground is in force if the background fits.
  s.put(2, 1, 'A', 0x0E);
  s.put(2, 2, ' ', 0x07);
  s.put(2, 3, 'B', 0x0E);
  EXPECT_EQ(s.render(), Cup(2, 1) + "\033[93mA B");
}

TEST(TerminalRendererTest, ShortGapsAreWrittenOverRatherThanJumped) {
  Screen s(20, 2);
  for (int col = 1; col <= 8; ++col) s.put(1, col, static_cast<char>('a' + col - 1));
  s.render();
  s.put(1, 2, 'X');
  s.put(1, 5, 'Y');
  s.put(1, 15, 'Z');
  EXPECT_EQ(s.render(), Cup(1, 2) + "XcdY" + "\033[9C" + "Z");
}

TEST(TerminalRendererTest, PcColoursMapToAnsi) {
  struct Case {
    int attr;
    std::string sixteen;
    std::string eight;
  };
  const Case cases[] = {
      {0x1E, "\033[93m\033[44m", "\033[1m\033[33m\033[44m"},         // yellow on blue
      {0x4F, "\033[97m\033[41m", "\033[1m\033[37m\033[41m"},         // white on red
      {0x03, "\033[36m\033[40m", "\033[36m\033[40m"},                // cyan
      {0x06, "\033[33m\033[40m", "\033[33m\033[40m"},                // brown
      {0x70, "\033[30m\033[47m", "\033[30m\033[47m"},                // black on grey
      {0x08, "\033[90m\033[40m", "\033[1m\033[30m\033[40m"},         // dark grey
      {0x87, "\033[5m\033[37m\033[40m", "\033[5m\033[37m\033[40m"},  // blinking
  };
  test::ForEachRow(cases, [&](const Case& c) {
    Screen sixteen(1, 1), eight(1, 1, Linux());
    sixteen.put(1, 1, 'A', c.attr);
    eight.put(1, 1, 'A', c.attr);
    EXPECT_EQ(sixteen.render(), Cup(1, 1) + kSgr0 + c.sixteen + "A" + kCivis);
    EXPECT_EQ(eight.render(), Cup(1, 1) + "\033[m\017" + c.eight + "A" + kCivis);
  });
}

TEST(TerminalRendererTest, OnlyTheResetTurnsBoldAndBlinkOff) {
  Screen s(3, 1, Linux());
  s.put(1, 1, 'A', 0x0E);
  s.put(1, 2, 'B', 0x0C);  // still bright: the colour alone changes
  s.put(1, 3, 'C', 0x06);  // not bright: reset, then the colours again
  EXPECT_EQ(s.render(), Cup(1, 1) + "\033[m\017\033[1m\033[33m\033[40mA" + "\033[31mB" +
                            "\033[m\017\033[33m\033[40mC" + kCivis);
}

TEST(TerminalRendererTest, CursorShapes) {
  Screen s(10, 2);
  s.render();
  s.show(1, 3, 6, 7);  // overwrite: an underline
  EXPECT_EQ(s.render(), Cup(1, 3) + kCnorm + "\033[4 q");
  s.show(1, 3, 0, 7);  // insert: a block
  EXPECT_EQ(s.render(), "\033[2 q");
  s.show(1, 3, 0 | kCursorHiddenBit, 7);
  EXPECT_EQ(s.render(), kCivis);
  s.show(2, 1, 0, 7);  // shown again: the shape is still the block
  EXPECT_EQ(s.render(), Cup(2, 1) + kCnorm);

  Screen plain(10, 2, Linux());  // without a cursor-style control
  plain.render();
  plain.show(1, 1, 0, 7);
  EXPECT_EQ(plain.render(), Cup(1, 1) + "\033[?25h\033[?0c" + "\033[?25h\033[?8c");
  plain.show(1, 1, 6, 7);
  EXPECT_EQ(plain.render(), "\033[?25h\033[?0c");
}

TEST(TerminalRendererTest, AfterForgettingEverythingIsAbsolute) {
  Screen s(10, 2);
  s.show(1, 5, 6, 7);
  s.render();
  s.renderer.forget();
  // Nothing damaged: only the cursor, placed and shown from scratch.
  EXPECT_EQ(s.render(), Cup(1, 5) + kCnorm + "\033[4 q");
  s.renderer.forget();
  s.put(1, 5, 'q');
  EXPECT_EQ(s.render(), Cup(1, 5) + kSgr0 + "\033[37m\033[40mq" + "\b" + kCnorm + "\033[4 q");
  std::string released;
  s.renderer.release(released);
  EXPECT_EQ(released, kSgr0 + kCnorm + "\033[0 q");
}

// A child gets the terminal's own attributes and a visible cursor of the
// shape kaven showed; afterwards cells, position and colours are unknown,
// the cursor's visibility and shape are not sent again, and a hand-over
// with nothing drawn since the last one sends nothing.
TEST(TerminalRendererTest, AHandOverToAChildSendsOnlyWhatTheChildNeeds) {
  Screen s(10, 2);
  s.render();
  s.put(1, 1, 'M');
  s.show(2, 1, 6, 7);
  EXPECT_EQ(s.render(), Cup(1, 1) + "M" + Cup(2, 1) + kCnorm + "\033[4 q");
  std::string handed;
  s.renderer.handOver(handed);
  EXPECT_EQ(handed, kSgr0) << "visible already, and the shape stays";
  s.put(1, 1, 'N');
  EXPECT_EQ(s.render(), Cup(1, 1) + kSgr0 + "\033[37m\033[40mN" + Cup(2, 1));
  handed.clear();
  s.renderer.handOver(handed);
  EXPECT_EQ(handed, kSgr0);
  s.render();
  handed.clear();
  s.renderer.handOver(handed);
  EXPECT_EQ(handed, "") << "nothing drawn since the child before";

  s.show(2, 1, 6 | kCursorHiddenBit, 7);
  s.render();
  handed.clear();
  s.renderer.handOver(handed);
  EXPECT_EQ(handed, kCnorm);
}

// After sgr0 and a clear the terminal's own colours are known: the first
// cell needs its colours, not another reset.
TEST(TerminalRendererTest, AfterAClearTheColoursNeedNoReset) {
  Screen s(10, 2);
  s.render();
  s.renderer.cleared();
  s.put(1, 1, 'a');
  EXPECT_EQ(s.render(), "\033[37m\033[40ma");
}

// After the terminal scrolled up a row, the page scrolled the same way
// costs only its new bottom row (and absolute positions and colours).
TEST(TerminalRendererTest, AfterAScrollOnlyTheNewBottomRowIsSent) {
  Screen s(4, 3);
  for (int row = 1; row <= 3; ++row)
    for (int col = 1; col <= 4; ++col) s.put(row, col, static_cast<char>('a' + row - 1));
  s.render();
  s.renderer.scrolledUp();
  for (int row = 1; row <= 2; ++row)
    for (int col = 1; col <= 4; ++col) s.put(row, col, static_cast<char>('a' + row));
  for (int col = 1; col <= 4; ++col) s.put(3, col, 'z');
  EXPECT_EQ(s.render(), Cup(3, 1) + kSgr0 + "\033[37m\033[40m" + "zzzz");
}

TEST(TerminalRendererTest, WithoutUnicodeLinesUseTheAlternateSet) {
  Screen s(4, 1, Xterm(), false);
  s.put(1, 1, static_cast<char>(0xDA));
  s.put(1, 2, static_cast<char>(0xC4));
  s.put(1, 3, 'A');
  s.put(1, 4, static_cast<char>(0x18));  // no arrow in xterm's set
  EXPECT_EQ(s.render(), Cup(1, 1) + kSgr0 + "\033[37m\033[40m" + "\033(0lq" + "\033(BA^" + kCivis);
}

TEST(TerminalRendererTest, TheLastCellIsLeftAloneWhereItWouldScroll) {
  TerminalCaps caps = Xterm();
  caps.eatNewline = false;
  Screen s(2, 1, caps);
  s.put(1, 1, 'a');
  s.put(1, 2, 'b');
  EXPECT_EQ(s.render(), Cup(1, 1) + kSgr0 + "\033[37m\033[40m" + "a" + kCivis);
}

TEST(TerminalRendererTest, OnlyTheTerminalsCellsAreDrawn) {
  Screen s(4, 2);
  s.renderer.setSize(2, 1);
  s.put(1, 3, 'x');
  s.put(2, 1, 'y');
  const std::string out = s.render();
  EXPECT_EQ(out.find('x'), std::string::npos);
  EXPECT_EQ(out.find('y'), std::string::npos);
}

// Blank rows are painted in their colours across the terminal's whole
// width (beyond the page too), and count as shown: a page of such blanks
// then costs nothing.  A blank row costs a few bytes where the terminal can
// repeat a character (rep) or erase in the colour set (bce), and the next
// row is reached by a line end where the last cell's wrap waits (xenl): a
// build's cleared screen is no 2,000 blanks.  The screen's last cell stays
// unwritten where writing it scrolls.
TEST(TerminalRendererTest, BlankRowsAreRepeatedOrErasedWhereTheTerminalCan) {
  struct Case {
    const char* name;
    std::string rep;
    bool eraseInColour, eatNewline;
    std::string row, between, last;
  };
  const std::string el = "\033[K";
  const std::string rep = "%p1%c\033[%p2%{1}%-%db";
  test::ForEachRow<Case>(
      {
          {"repeated", rep, true, true, " \033[3b", "\r\n", " \033[3b"},
          {"repeated, wrapping at once", rep, true, false, " \033[3b", Cup(2, 1), " \033[2b"},
          {"erased", "", true, true, el, Cup(2, 1), el},
          {"written out", "", false, true, "    ", "\r\n", "    "},
          {"written out, wrapping at once", "", false, false, "    ", Cup(2, 1), "   "},
      },
      [&](const Case& c) {
        TerminalCaps caps = Xterm();
        caps.rep = c.rep;
        caps.eraseInColour = c.eraseInColour;
        caps.eatNewline = c.eatNewline;
        caps.el = el;
        Screen s(3, 2, caps);
        s.render();
        s.renderer.setSize(4, 2);
        std::string out;
        s.renderer.blankRows(0, 1, 0x07, out);
        EXPECT_EQ(out, Cup(1, 1) + kSgr0 + "\033[37m\033[40m" + c.row + c.between + c.last +
                           Cup(1, 1));
        s.page.damageAll();
        EXPECT_EQ(s.render(), kCivis);
      });
}

// After a child's output the cursor stays where the terminal has it: the
// cells are drawn between a save and a restore of its place, and the
// colours are set afresh afterwards.
TEST(TerminalRendererTest, DrawingCanKeepTheTerminalsCursor) {
  TerminalCaps caps = Xterm();
  caps.sc = "\0337";
  caps.rc = "\0338";
  Screen s(4, 2, caps);
  s.show(1, 1, 6, 7);
  s.render();
  s.put(2, 2, 'x');
  std::string out;
  s.renderer.renderKeepingCursor(s.page, out);
  EXPECT_EQ(out, "\0337" + Cup(2, 2) + "x\0338");
  s.page.clean();
  s.put(2, 3, 'y');
  EXPECT_EQ(s.render(), Cup(2, 3) + kSgr0 + "\033[37m\033[40my" + Cup(1, 1));
  // Without the save and the restore the cursor goes where the page has it.
  Screen plain(4, 2);
  plain.show(1, 1, 6, 7);
  plain.render();
  plain.put(2, 2, 'x');
  out.clear();
  plain.renderer.renderKeepingCursor(plain.page, out);
  EXPECT_EQ(out, Cup(2, 2) + "x" + Cup(1, 1));
}

}  // namespace
}  // namespace kaven::host
