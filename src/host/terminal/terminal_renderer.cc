/*
 * Turns the damaged part of a text page into terminal bytes, appended to a string that the caller
 * sends. A remembered picture of the terminal (cells, attribute, character set, cursor) decides
 * what may be left out, so the bytes must reach the terminal whole and in the order made. render
 * goes through drawDamaged to drawCell, which moves, colours and writes one cell, and then places
 * the cursor. When something else writes to the terminal, a forgetting method must run before the
 * next render, or needed bytes would be skipped as already in force.
 */
#include "host/terminal/terminal_renderer.h"

#include <algorithm>
#include <utility>

namespace kaven::host {
namespace {

// PC colours count blue, green, red from bit 0; ANSI counts red, green, blue.
int AnsiColour(int pc) { return ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2); }

// Code page 437 shows 0 and 0xFF as empty cells too, so all three count as a space, whose
// foreground does not matter.
bool IsBlank(std::uint8_t ch) { return ch == 0 || ch == 0x20 || ch == 0xFF; }

bool operator==(const TerminalRenderer::Look& a, const TerminalRenderer::Look& b) {
  return a.fg == b.fg && a.bg == b.bg && a.bold == b.bold && a.blink == b.blink &&
         a.reverse == b.reverse;
}

}  // namespace

TerminalRenderer::TerminalRenderer(TerminalCaps caps, GlyphTable glyphs)
    : caps_(std::move(caps)), glyphs_(std::move(glyphs)) {
  // While no glyph comes from the alternate set, the strings that switch it are never sent.
  for (const Glyph& g : glyphs_.glyph) usesAlternate_ = usesAlternate_ || g.alternate;
  for (int i = 0; i < 16; ++i) setaf_[i] = ExpandCap(caps_.setaf, i);
  for (int i = 0; i < 8; ++i) setab_[i] = ExpandCap(caps_.setab, i);
}

void TerminalRenderer::setSize(int cols, int rows) {
  if (cols == cols_ && rows == rows_) return;
  cols_ = cols;
  rows_ = rows;
  forget();
}

void TerminalRenderer::forgetCells() {
  std::fill(shown_.begin(), shown_.end(), kUnknown);
  attr_ = kUnknownAttr;
  alternate_ = -1;
  posKnown_ = false;
}

void TerminalRenderer::forget() {
  forgetCells();
  visible_ = -1;
  block_ = -1;
}

void TerminalRenderer::cleared() {
  forgetCells();
  // The next setAttr can add colours without another sgr0. The cells stay unknown rather than
  // blank, because they were cleared in the terminal's own colours, which need not match a PC
  // attribute.
  attr_ = kOwnAttr;
  posKnown_ = true;
  row_ = col_ = 0;
}

// Attribute 0x1E (bright yellow on blue) gives fg 11 and bg 4 with 16 colours, fg 3, bg 4 and bold
// with 8, and bold with reverse on a terminal with fewer. Effects the terminal has no string for
// are dropped here, so attributes that differ only in those compare equal and cause no redraw.
TerminalRenderer::Look TerminalRenderer::lookOf(std::uint8_t attr) const {
  Look l;
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x07;
  if (caps_.colors >= 16) {
    l.fg = AnsiColour(fg & 7) + (fg & 8);
    l.bg = AnsiColour(bg);
  } else if (caps_.colors >= 8) {
    l.fg = AnsiColour(fg & 7);
    l.bg = AnsiColour(bg);
    l.bold = (fg & 8) != 0;
  } else {
    l.bold = (fg & 8) != 0;
    l.reverse = bg != 0 && !caps_.rev.empty();
  }
  l.bold = l.bold && !caps_.bold.empty();
  l.blink = (attr & 0x80) != 0 && !caps_.blink.empty();
  return l;
}

// Two cells look the same when they show the same glyph in the same look;
// blanks need only the same background.
bool TerminalRenderer::looksSame(std::uint16_t a, std::uint16_t b) const {
  if (a == b) return true;
  const auto ca = static_cast<std::uint8_t>(a & 0xFF), cb = static_cast<std::uint8_t>(b & 0xFF);
  const Look la = lookOf(static_cast<std::uint8_t>(a >> 8));
  const Look lb = lookOf(static_cast<std::uint8_t>(b >> 8));
  if (IsBlank(ca) && IsBlank(cb)) return la.bg == lb.bg && la.reverse == lb.reverse;
  const Glyph& ga = glyphs_.glyph[ca];
  const Glyph& gb = glyphs_.glyph[cb];
  return ga.bytes == gb.bytes && ga.alternate == gb.alternate && la == lb;
}

void TerminalRenderer::scrolledUp() {
  const std::size_t cols = static_cast<std::size_t>(std::max(pageCols_, 0));
  if (cols > 0 && shown_.size() > cols) {
    // With 80 columns, cell 80 becomes cell 0 and the last 80 cells become unknown.
    std::move(shown_.begin() + static_cast<std::ptrdiff_t>(cols), shown_.end(), shown_.begin());
    std::fill(shown_.end() - static_cast<std::ptrdiff_t>(cols), shown_.end(), kUnknown);
  } else {
    std::fill(shown_.begin(), shown_.end(), kUnknown);
  }
  attr_ = kUnknownAttr;
  alternate_ = -1;
  posKnown_ = false;
}

int TerminalRenderer::shownCell(int index) const {
  return index >= 0 && index < static_cast<int>(shown_.size()) ? shown_[index] : -1;
}

// The cursor comes last because drawing cells drags it along.
void TerminalRenderer::render(const TextPage& page, std::string& out) {
  drawDamaged(page, out);
  placeCursor(page, out);
}

void TerminalRenderer::renderKeepingCursor(const TextPage& page, std::string& out) {
  if (caps_.sc.empty() || caps_.rc.empty()) {
    render(page, out);
    return;
  }
  out += caps_.sc;
  drawDamaged(page, out);
  out += caps_.rc;
  // The restore also brings back the colours and the character set of the
  // save, and the place is the terminal's: none of them is known.
  attr_ = -1;
  alternate_ = -1;
  posKnown_ = false;
  shapeCursor(page, out);
}

void TerminalRenderer::blankRows(int first, int last, std::uint8_t attr, std::string& out) {
  const int pageRows = pageCols_ > 0 ? static_cast<int>(shown_.size()) / pageCols_ : 0;
  for (int r = std::max(first, 0); r <= std::min(last, rows_ - 1); ++r) {
    // Filling a row leaves the cursor at the right margin, so the next row starts from an absolute
    // position.
    out += ExpandCap(caps_.cup, r, 0);
    setAttr(attr, out);
    if (usesAlternate_) setAlternate(false, out);
    // Without the delayed wrap, the last cell of the screen would scroll it.
    const bool lastCellScrolls = caps_.autoMargins && !caps_.eatNewline && r == rows_ - 1;
    out.append(static_cast<std::size_t>(cols_ - (lastCellScrolls ? 1 : 0)), ' ');
    // The terminal may be larger than the page, and only cells inside both have a place in shown_.
    for (int c = 0; r < pageRows && c < std::min(cols_, pageCols_); ++c)
      shown_[static_cast<std::size_t>(r * pageCols_ + c)] =
          lastCellScrolls && c == cols_ - 1 ? kUnknown : attr << 8 | 0x20;
  }
  out += ExpandCap(caps_.cup, std::max(first, 0), 0);
  posKnown_ = true;
  row_ = std::max(first, 0);
  col_ = 0;
}

void TerminalRenderer::drawDamaged(const TextPage& page, std::string& out) {
  // In a page of another shape the old indices mean other cells, so the whole picture is dropped.
  if (page.cols != pageCols_ || static_cast<int>(shown_.size()) != page.size()) {
    pageCols_ = page.cols;
    shown_.assign(static_cast<std::size_t>(page.size()), kUnknown);
  }
  const int rows = std::min(page.rows, rows_);
  const int cols = std::min(page.cols, cols_);
  for (int r = 0; r < rows; ++r) {
    if (!page.rowDirty(r)) continue;
    const int hi = std::min(cols - 1, page.dirtyHi[r]);
    for (int c = std::max(0, page.dirtyLo[r]); c <= hi; ++c) drawCell(page, r, c, out);
  }
}

void TerminalRenderer::drawCell(const TextPage& page, int row, int col, std::string& out) {
  const int index = row * page.cols + col;
  const std::uint16_t cell = page.cells[static_cast<std::size_t>(index)];
  std::int32_t& shown = shown_[static_cast<std::size_t>(index)];
  // A render does not clean the page, so this check keeps a second one from sending the same cells
  // again.
  if (shown != kUnknown && looksSame(static_cast<std::uint16_t>(shown), cell)) return;
  // Without the delayed wrap, the last cell of the screen would scroll it.
  if (caps_.autoMargins && !caps_.eatNewline && row == rows_ - 1 && col == cols_ - 1) return;
  moveTo(row, col, out);
  const auto ch = static_cast<std::uint8_t>(cell & 0xFF);
  const auto attr = static_cast<std::uint8_t>(cell >> 8);
  // A blank keeps the colours in force when they give it its background.
  const bool keep =
      IsBlank(ch) && attr_ >= 0 && looksSame(static_cast<std::uint16_t>(attr_ << 8 | 0x20), cell);
  if (!keep) setAttr(attr, out);
  const Glyph& g = glyphs_.glyph[ch];
  // This must follow setAttr: its sgr0 may switch the character set off and marks it unknown, and
  // the glyph needs the right one.
  if (usesAlternate_) setAlternate(g.alternate, out);
  out += g.bytes;
  shown = cell;
  if (++col_ >= cols_) posKnown_ = false;  // at the margin, terminals differ
}

// Takes a short way to the cell when the present place is known: one step back, the cells between
// written again, or a relative move. Otherwise it sends the absolute cup, which is also what makes
// the place known again.
void TerminalRenderer::moveTo(int row, int col, std::string& out) {
  if (posKnown_ && row == row_ && col == col_) return;
  const std::string cup = ExpandCap(caps_.cup, row, col);
  if (posKnown_ && row == row_ && col == col_ - 1 && !caps_.cub1.empty() &&
      caps_.cub1.size() < cup.size()) {
    out += caps_.cub1;
    col_ = col;
    return;
  }
  if (posKnown_ && row == row_ && col > col_) {
    const int gap = col - col_;
    const std::string cuf = ExpandCap(caps_.cuf, gap);
    const int best = static_cast<int>(cuf.empty() ? cup.size() : std::min(cuf.size(), cup.size()));
    // A rewritten cell costs one byte. With a 4-byte cuf and a 7-byte cup, a gap of 3 is rewritten
    // and a gap of 5 takes cuf; a tie goes to rewriting.
    if (gap <= best && canRewrite(row, col_, col)) {
      // Writing the cells over again is the shortest way forward.
      for (int c = col_; c < col; ++c)
        out += glyphs_.glyph[shown_[static_cast<std::size_t>(row * pageCols_ + c)] & 0xFF].bytes;
      col_ = col;
      return;
    }
    if (!cuf.empty() && cuf.size() < cup.size()) {
      out += cuf;
      col_ = col;
      return;
    }
  }
  out += cup;
  row_ = row;
  col_ = col;
  posKnown_ = true;
}

// Rewriting must change nothing on the screen, so each cell in the gap has to be known and look
// right in the attribute and character set now in force. No switching is done on the way.
bool TerminalRenderer::canRewrite(int row, int from, int to) const {
  if (attr_ < 0) return false;
  for (int c = from; c < to; ++c) {
    const std::int32_t v = shown_[static_cast<std::size_t>(row * pageCols_ + c)];
    if (v == kUnknown) return false;
    const auto ch = static_cast<std::uint8_t>(v & 0xFF);
    const Glyph& g = glyphs_.glyph[ch];
    // moveTo counts one byte for each cell, so a longer UTF-8 glyph would break its comparison.
    if (g.bytes.size() != 1) return false;
    if (usesAlternate_ && alternate_ != (g.alternate ? 1 : 0)) return false;
    if (!looksSame(static_cast<std::uint16_t>(v), static_cast<std::uint16_t>(attr_ << 8 | ch)))
      return false;
  }
  return true;
}

// Sends only the difference between two looks. With 8 colours, 0x17 to 0x1E adds bold and a new
// foreground, while 0x1E to 0x17 has to reset, since bold must go, and then sets both colours
// again.
void TerminalRenderer::setAttr(std::uint8_t attr, std::string& out) {
  if (attr_ == attr) return;
  const Look want = lookOf(attr);
  Look have;
  have.fg = have.bg = -2;  // the terminal's own colours: set both
  // An unknown attribute, or one a child left, needs a reset first; after sgr0 itself there is
  // nothing to undo.
  bool reset = attr_ != kOwnAttr;
  if (attr_ >= 0) {
    have = lookOf(static_cast<std::uint8_t>(attr_));
    // Only the reset turns bold, blink or reverse off.
    reset =
        (have.bold && !want.bold) || (have.blink && !want.blink) || (have.reverse && !want.reverse);
  }
  if (reset) {
    out += caps_.sgr0;
    have = Look{};
    have.fg = have.bg = -2;  // the terminal's own colours: set both
    // On many terminals sgr0 also ends the alternate character set, so its state can no longer be
    // relied on.
    if (usesAlternate_) alternate_ = -1;
  }
  if (want.bold && !have.bold) out += caps_.bold;
  if (want.blink && !have.blink) out += caps_.blink;
  if (want.reverse && !have.reverse) out += caps_.rev;
  if (want.fg >= 0 && want.fg != have.fg) out += setaf_[want.fg];
  if (want.bg >= 0 && want.bg != have.bg) out += setab_[want.bg];
  attr_ = attr;
}

// The unknown state, -1, matches neither test, so the first call after a forget sends its string
// whichever way it goes.
void TerminalRenderer::setAlternate(bool on, std::string& out) {
  if (on && alternate_ != 1) {
    out += caps_.smacs;
    alternate_ = 1;
  } else if (!on && alternate_ != 0) {
    out += caps_.rmacs;
    alternate_ = 0;
  }
}

void TerminalRenderer::placeCursor(const TextPage& page, std::string& out) {
  if (!page.cursorHidden()) {
    // The outer max keeps the upper bound from falling below 0, which std::clamp does not allow. A
    // cursor at row 30 of a 25-row area ends up in its last row, 24 from 0.
    const int last = std::max(0, std::min(page.rows, rows_) - 1);
    const int right = std::max(0, std::min(page.cols, cols_) - 1);
    moveTo(std::clamp(page.cursorRow - 1, 0, last), std::clamp(page.cursorCol - 1, 0, right), out);
  }
  shapeCursor(page, out);
}

void TerminalRenderer::shapeCursor(const TextPage& page, std::string& out) {
  if (page.cursorHidden()) {
    // Without civis the cursor stays visible, and visible_ goes on saying so.
    if (visible_ != 0 && !caps_.civis.empty()) {
      out += caps_.civis;
      visible_ = 0;
    }
    return;
  }
  const int block = page.cursorEnd - (page.cursorStart & 0x1F) >= 4 ? 1 : 0;
  if (visible_ != 1) {
    out += caps_.cnorm;
    visible_ = 1;
    if (caps_.ss.empty()) block_ = 0;  // cnorm also gives the normal shape
  }
  if (block_ == block) return;
  if (!caps_.ss.empty()) {
    out += ExpandCap(caps_.ss, block ? 2 : 4);
  } else {
    out += block ? caps_.cvvis : caps_.cnorm;
  }
  block_ = block;
}

void TerminalRenderer::release(std::string& out) {
  out += releaseBytes();
  forget();
}

// Nothing kaven drew since the last child's end gives the next child the
// attributes that child left, as one DOS program leaves them to the next.
void TerminalRenderer::handOver(std::string& out, int childAttr) {
  // When nothing was drawn since the last child, its attribute is still in force on the terminal
  // and no colour bytes are sent.
  if (attr_ != kChildsAttr) {
    if (childAttr >= 0) setAttr(static_cast<std::uint8_t>(childAttr), out);
    else if (attr_ != kOwnAttr) out += caps_.sgr0;
  }
  if (usesAlternate_ && alternate_ == 1) out += caps_.rmacs;
  if (visible_ != 1) {
    out += caps_.cnorm;
    visible_ = 1;
    if (caps_.ss.empty()) block_ = 0;  // cnorm also gives the normal shape
  }
  forgetCells();
  // Set after forgetCells, which would overwrite it with kUnknownAttr.
  attr_ = kChildsAttr;
}

// Depends on the capabilities alone and not on the remembered state, so it holds even when that
// state is out of date.
std::string TerminalRenderer::releaseBytes() const {
  std::string out = caps_.sgr0;
  if (usesAlternate_) out += caps_.rmacs;
  out += caps_.cnorm;
  if (!caps_.ss.empty()) out += caps_.se;
  return out;
}

}  // namespace kaven::host
