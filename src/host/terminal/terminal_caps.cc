// The one file that talks to terminfo.  Its headers define many short macros,
// so nothing else includes them.
#include <curses.h>
#include <term.h>

#include <string_view>

#include "host/terminal/terminal_caps.h"

namespace kaven::host {
namespace {

// The DECSCUSR control: 0 gives the terminal's configured cursor style back,
// which is what the user had before kaven changed it.
constexpr std::string_view kCursorStyle = "\033[%p1%d q";
constexpr const char* kDefaultCursorStyle = "\033[0 q";

// Removes terminfo's padding marks "$<...>": the terminals kaven meets need
// no delays, and the bytes go out without tputs.
std::string WithoutPadding(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // A mark is skipped whole: in "a$<5>b" i jumps to the '>' and the loop goes on at 'b', giving
    // "ab". A "$<" that is never closed is kept as ordinary text.
    if (s[i] == '$' && i + 1 < s.size() && s[i + 1] == '<') {
      const auto end = s.find('>', i);
      if (end != std::string_view::npos) {
        i = end;
        continue;
      }
    }
    out.push_back(s[i]);
  }
  return out;
}

std::string Str(const char* name) {
  const char* s = tigetstr(const_cast<char*>(name));
  // tigetstr returns null for a capability the entry lacks and (char*)-1 for a name that is no
  // string capability. Both become an empty string, so callers test only for empty. The entry must
  // have been loaded by setupterm first.
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
  return WithoutPadding(s);
}

// Names of terminals that take xterm's title control, and of those among
// them that keep its stack of titles.
constexpr std::string_view kTitleTerminals[] = {"xterm",     "rxvt",  "screen", "tmux",
                                                "alacritty", "kitty", "foot",   "wezterm",
                                                "konsole",   "gnome", "vte"};
constexpr std::string_view kTitleStackTerminals[] = {"xterm", "screen", "tmux"};

// A bare prefix match: "gnome-256color" counts as "gnome", and so would any longer name that
// starts the same way. ReportsMouse is stricter about what follows the family name.
template <std::size_t N>
bool NameBeginsWithOneOf(std::string_view term, const std::string_view (&names)[N]) {
  for (std::string_view name : names)
    if (term.starts_with(name)) return true;
  return false;
}

void TakeTitle(std::string_view term, TerminalCaps& c) {
  const bool xtermLike = tigetflag(const_cast<char*>("XT")) > 0;
  // A title needs both its start and its end, so half a pair is dropped and the extension TS is
  // tried, with BEL as the end.
  if (c.tsl.empty() || c.fsl.empty()) {
    c.tsl = Str("TS");
    c.fsl = "\007";
  }
  if (c.tsl.empty() && (xtermLike || NameBeginsWithOneOf(term, kTitleTerminals))) c.tsl = "\033]0;";
  // Without a start the BEL set above has no use; clearing it leaves both strings empty, the sign
  // that there is no title.
  if (c.tsl.empty()) c.fsl.clear();
  c.titleStack = !c.tsl.empty() && (xtermLike || NameBeginsWithOneOf(term, kTitleStackTerminals));
}

struct KeyCap {
  const char* name;
  std::int16_t code;
};

constexpr KeyCap kKeyCaps[] = {
    {"kcuu1", -72}, {"kcud1", -80}, {"kcub1", -75}, {"kcuf1", -77}, {"khome", -71}, {"kend", -79},
    {"kpp", -73},   {"knp", -81},   {"kich1", -82}, {"kdch1", -83}, {"kcbt", -15},  {"kf1", -59},
    {"kf2", -60},   {"kf3", -61},   {"kf4", -62},   {"kf5", -63},   {"kf6", -64},   {"kf7", -65},
    {"kf8", -66},   {"kf9", -67},   {"kf10", -68},  {"kf11", -133}, {"kf12", -134},
};

}  // namespace

TerminalCaps AnsiCaps() {
  TerminalCaps c;
  // %i adds one to both parameters, since callers count cells from 0: row 0, column 0 gives
  // "\033[1;1H".
  c.cup = "\033[%i%p1%d;%p2%dH";
  c.cuf = "\033[%p1%dC";
  // Colours 0 to 7 take the digit 3 before them, the brighter ones 9 before the colour less 8: 1
  // gives "\033[31m" and 9 gives "\033[91m". The background below does the same with 4 and 10, so
  // 9 gives "\033[101m".
  c.setaf = "\033[%?%p1%{8}%<%t3%p1%d%e9%p1%{8}%-%d%;m";
  c.setab = "\033[%?%p1%{8}%<%t4%p1%d%e10%p1%{8}%-%d%;m";
  c.ss = std::string(kCursorStyle);
  c.cub1 = "\b";
  c.sgr0 = "\033[m";
  c.bold = "\033[1m";
  c.blink = "\033[5m";
  c.rev = "\033[7m";
  c.civis = "\033[?25l";
  c.cnorm = "\033[?25h";
  c.se = kDefaultCursorStyle;
  c.clear = "\033[H\033[2J";
  c.el = "\033[K";
  c.smcup = "\033[?1049h";
  c.rmcup = "\033[?1049l";
  c.bel = "\a";
  c.sc = "\0337";
  c.rc = "\0338";
  c.colors = 16;
  return c;
}

// Fills a local copy and moves it into caps only at the end, so on false the caller's caps are as
// they were.
bool ReadTerminfo(const char* term, TerminalCaps& caps) {
  int status = 0;
  // With a status pointer given, setupterm returns an error for an unknown terminal instead of
  // printing a message and ending the process.
  if (setupterm(const_cast<char*>(term), 1, &status) != OK) return false;
  TerminalCaps c;
  c.cup = Str("cup");
  c.cuf = Str("cuf");
  c.setaf = Str("setaf");
  c.setab = Str("setab");
  c.ss = Str("Ss");
  c.cub1 = Str("cub1");
  c.sgr0 = Str("sgr0");
  c.bold = Str("bold");
  c.blink = Str("blink");
  c.rev = Str("rev");
  c.smacs = Str("smacs");
  c.rmacs = Str("rmacs");
  c.civis = Str("civis");
  c.cnorm = Str("cnorm");
  c.cvvis = Str("cvvis");
  // An entry's own Se may name a fixed style, so where Ss is the usual control the reset with 0 is
  // preferred.
  c.se = c.ss == kCursorStyle ? kDefaultCursorStyle : Str("Se");
  c.clear = Str("clear");
  c.el = Str("el");
  c.smcup = Str("smcup");
  c.rmcup = Str("rmcup");
  c.bel = Str("bel");
  c.acsc = Str("acsc");
  c.sc = Str("sc");
  c.rc = Str("rc");
  c.rep = Str("rep");
  c.tsl = Str("tsl");
  c.fsl = Str("fsl");
  // Needs tsl and fsl read already, and the entry still loaded, because it asks for XT and TS
  // itself.
  TakeTitle(term, c);
  const int colors = tigetnum(const_cast<char*>("colors"));
  // A colour count is of use only if both foreground and background can be set; a missing count,
  // which is negative, also ends as 0.
  c.colors = colors > 0 && !c.setaf.empty() && !c.setab.empty() ? colors : 0;
  c.sgrMouse = !Str("XM").empty() || Str("kmous") == "\033[<";
  c.autoMargins = tigetflag(const_cast<char*>("am")) > 0;
  c.eatNewline = tigetflag(const_cast<char*>("xenl")) > 0;
  c.eraseInColour = tigetflag(const_cast<char*>("bce")) > 0;
  for (const KeyCap& k : kKeyCaps) {
    std::string seq = Str(k.name);
    if (!seq.empty()) c.keys.emplace_back(std::move(seq), k.code);
  }
  // Must follow the last lookup. The strings taken above are copies and outlive the entry.
  del_curterm(cur_term);  // also forgets it as the current terminal
  // Without cursor addressing nothing can be drawn: take the common controls.
  if (c.cup.empty()) return false;
  caps = std::move(c);
  return true;
}

bool ReportsMouse(std::string_view term, const TerminalCaps& caps) {
  if (caps.sgrMouse) return true;
  static constexpr std::string_view kFamilies[] = {
      "xterm",   "tmux", "screen", "vte",    "gnome",        "konsole", "kitty",
      "foot", "alacritty", "wezterm", "st", "stterm", "rxvt-unicode",
  };
  // The family must be the whole name or be followed by '-' or '.', so "xterm-256color" and
  // "screen.xterm" match, while "stterm" does not match as "st" and has its own place in the list.
  for (const std::string_view family : kFamilies)
    if (term.starts_with(family) &&
        (term.size() == family.size() || term[family.size()] == '-' || term[family.size()] == '.'))
      return true;
  return false;
}

std::string ExpandCap(const std::string& cap, int p1, int p2) {
  if (cap.empty()) return {};
  // The result lies in a buffer that curses reuses at its next expansion, so it is copied at once.
  const char* s = tiparm(cap.c_str(), p1, p2);
  return s != nullptr ? std::string(s) : std::string();
}

}  // namespace kaven::host
