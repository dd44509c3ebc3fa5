// What kaven needs to know of a terminal to draw on it and read its keys,
// taken from its terminfo entry.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kaven::host {

struct TerminalCaps {
  // With parameters, in terminfo's notation; expanded by ExpandCap.
  std::string cup, cuf, setaf, setab, ss;
  // Without parameters, padding removed.
  std::string cub1, sgr0, bold, blink, rev, smacs, rmacs, civis, cnorm, cvvis, se;
  std::string clear, el, smcup, rmcup, bel, acsc;
  std::string sc, rc;  // save and restore the cursor's place (and colours)
  std::string rep;     // a character written a number of times (its parameters)
  // The window title: tsl, the text, fsl; empty where it has none.
  std::string tsl, fsl;
  bool titleStack = false;  // xterm's stack of titles (CSI 22;0 t pushes, CSI 23;0 t pops)
  int colors = 0;
  bool autoMargins = true;  // am: writing the last column wraps
  bool eatNewline = true;   // xenl: ... but only at the next character
  bool eraseInColour = false;  // bce: erasing fills with the background colour set
  bool sgrMouse = false;    // XM, or kmous of the SGR form: mouse reports as modes 1000 and 1006
  // The sequences of this terminal's keys, with their DOS key codes.
  std::vector<std::pair<std::string, std::int16_t>> keys;
};

// An ECMA-48 terminal with sixteen colours, the alternate screen and the
// cursor-style control: for a terminal whose name terminfo does not know.
TerminalCaps AnsiCaps();

// The capabilities of terminal type term; false when terminfo has no entry.
// A title is where the entry names one (tsl and fsl, or the extension TS),
// or where the terminal is xterm-like (the extension XT, or a name that
// begins with xterm, rxvt, screen, tmux, alacritty, kitty, foot, wezterm,
// konsole, gnome or vte), which takes OSC 0.  The title stack is taken for
// XT and for xterm, screen and tmux.
bool ReadTerminfo(const char* term, TerminalCaps& caps);

// Whether terminal type term reports the mouse in the SGR form (modes 1000
// and 1006): its terminfo entry says so, or its name is of a family that
// does (xterm and its kin, tmux, screen, VTE, kitty, foot and others, with
// their variants: "xterm-256color", "screen.xterm").  The Linux console,
// vt100 and dumb terminals do not.
bool ReportsMouse(std::string_view term, const TerminalCaps& caps);

// A parameterised capability with its arguments.
std::string ExpandCap(const std::string& cap, int p1, int p2 = 0);

}  // namespace kaven::host
