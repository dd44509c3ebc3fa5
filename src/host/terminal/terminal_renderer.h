// Brings a terminal from what it is known to show to a page of cells with
// the fewest bytes it can: only the cells that look different are sent, the
// cursor moves only where the next cell is not where it stands, and the
// colours change only when the next cell needs other ones.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/cp437.h"
#include "host/terminal/terminal_caps.h"
#include "host/text_page.h"

namespace kaven::host {

class TerminalRenderer {
 public:
  TerminalRenderer(TerminalCaps caps, GlyphTable glyphs);

  // The terminal's size in cells; cells beyond it are not drawn.
  void setSize(int cols, int rows);
  // Nothing is known of what the terminal shows, where its cursor is or
  // which colours are set: the next render positions and colours
  // absolutely and sends every damaged cell.
  void forget();
  // After the terminal's own attributes were set again (sgr0) and its
  // screen cleared, which leaves the cursor at the top left; the cursor's
  // visibility and shape are as they were.
  void cleared();
  // The terminal scrolled up a row: what it shows moves up with it, the
  // bottom row of the page area shows what is not known, and so do the
  // cursor and the colours.
  void scrolledUp();
  // Appends the bytes that bring the damaged cells of the page and the
  // cursor onto the terminal.  The page itself is left as it is.
  void render(const TextPage& page, std::string& out);
  // The same, but the cursor stays where it stands on the terminal (a
  // child's output ended there) and only takes the page's shape; without
  // a way to save and restore its place, as render.
  void renderKeepingCursor(const TextPage& page, std::string& out);
  // Appends the bytes that make rows first to last (from 0) of the terminal
  // blanks in attr over its whole width, and leaves the cursor at the start
  // of row first.  No clear: a terminal may push what a clear erases into
  // its scrollback.
  void blankRows(int first, int last, std::uint8_t attr, std::string& out);
  // Appends the bytes that set the colours of attr, for text that others
  // write.
  void useAttr(std::uint8_t attr, std::string& out) { setAttr(attr, out); }
  // Appends the bytes that give the terminal its own attributes and a
  // visible cursor of the user's shape back; afterwards nothing is known.
  void release(std::string& out);
  // Appends the bytes that hand the terminal to a child: the PC attribute
  // childAttr (else the terminal's own attributes) and a visible cursor, of
  // the shape kaven showed (as a DOS program inherits the BIOS cursor).
  // Afterwards nothing is known of what the terminal shows, where its
  // cursor is or which colours are set; its visibility and shape are taken
  // to be as the child got them.
  void handOver(std::string& out, int childAttr = -1);
  // The same bytes, for any state: to leave in a hurry.
  std::string releaseBytes() const;

  // The cell the terminal is known to show at a 0-based index of the page
  // area, or -1 when unknown.
  int shownCell(int index) const;

  // What a PC attribute turns into on this terminal.
  struct Look {
    int fg = -1, bg = -1;  // colour numbers for setaf and setab; -1 none
    bool bold = false, blink = false, reverse = false;
  };
  Look lookOf(std::uint8_t attr) const;

 private:
  void drawCell(const TextPage& page, int row, int col, std::string& out);
  void moveTo(int row, int col, std::string& out);
  bool canRewrite(int row, int from, int to) const;
  void setAttr(std::uint8_t attr, std::string& out);
  void setAlternate(bool on, std::string& out);
  void drawDamaged(const TextPage& page, std::string& out);
  void placeCursor(const TextPage& page, std::string& out);
  // What a child or a clear may change: the cells, position and colours.
  void forgetCells();
  void shapeCursor(const TextPage& page, std::string& out);
  bool looksSame(std::uint16_t a, std::uint16_t b) const;

  TerminalCaps caps_;
  GlyphTable glyphs_;
  bool usesAlternate_ = false;
  std::string setaf_[16], setab_[8];
  int cols_ = 80, rows_ = 25;

  // What the terminal shows, for the page area.  kUnknown: not known.
  static constexpr std::int32_t kUnknown = -1;
  std::vector<std::int32_t> shown_;
  int pageCols_ = 0;
  // The PC attribute in force; kUnknownAttr, kOwnAttr: the terminal's own
  // attributes, after sgr0, or kChildsAttr: unknown, as a child left them
  // after kaven handed them over as they ought to be.
  static constexpr int kUnknownAttr = -1;
  static constexpr int kOwnAttr = -2;
  static constexpr int kChildsAttr = -3;
  int attr_ = kUnknownAttr;
  int alternate_ = -1;  // alternate character set: 1 on, 0 off, -1 unknown
  bool posKnown_ = false;
  int row_ = 0, col_ = 0;  // the terminal's cursor, 0-based
  int visible_ = -1;       // 1 visible, 0 hidden, -1 unknown
  int block_ = -1;         // 1 block, 0 underline, -1 unknown
};

}  // namespace kaven::host
