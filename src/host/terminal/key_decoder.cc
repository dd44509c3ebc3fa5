#include "host/terminal/key_decoder.h"

#include "host/cp437.h"
#include "host/key_codes.h"

namespace kaven::host {
namespace {

constexpr unsigned char kEsc = 0x1B;
// No key sequence is longer; a control sequence that runs on is garbage.
constexpr std::size_t kLongest = 32;

// The codes of a key without a character: alone (and with Shift for the
// cursor keys), with Shift, with Ctrl and with Alt.
struct NamedKey {
  std::int16_t plain, shift, ctrl, alt;
};

enum Named { kHome, kUp, kPgUp, kLeft, kRight, kEnd, kDown, kPgDn, kIns, kDel, kF1, kNone = -1 };

// In the order of Named.
constexpr NamedKey kCursorKeys[] = {
    {key::kHome, key::kHome, key::kCtrlHome, key::kAltHome},
    {key::kUp, key::kUp, key::kCtrlUp, key::kAltUp},
    {key::kPgUp, key::kPgUp, key::kCtrlPgUp, key::kAltPgUp},
    {key::kLeft, key::kLeft, key::kCtrlLeft, key::kAltLeft},
    {key::kRight, key::kRight, key::kCtrlRight, key::kAltRight},
    {key::kEnd, key::kEnd, key::kCtrlEnd, key::kAltEnd},
    {key::kDown, key::kDown, key::kCtrlDown, key::kAltDown},
    {key::kPgDn, key::kPgDn, key::kCtrlPgDn, key::kAltPgDn},
    {key::kIns, key::kIns, key::kCtrlIns, key::kAltIns},
    {key::kDel, key::kDel, key::kCtrlDel, key::kAltDel},
};

NamedKey FunctionKey(int n) {  // n from 1 to 12
  if (n == 11) return {key::kF11, key::kShiftF11, key::kCtrlF11, key::kAltF11};
  if (n == 12) return {key::kF12, key::kShiftF12, key::kCtrlF12, key::kAltF12};
  // F1 to F10 and each of their forms run in blocks of ten codes.
  const auto Nth = [n](int first) { return static_cast<std::int16_t>(first - (n - 1)); };
  return {Nth(key::kF1), Nth(key::kShiftF1), Nth(key::kCtrlF1), Nth(key::kAltF1)};
}

NamedKey Key(int named) { return named >= kF1 ? FunctionKey(named - kF1 + 1) : kCursorKeys[named]; }

// The code of a named key with the modifiers of an xterm-style parameter
// (1 none, 2 Shift, 3 Alt, 5 Ctrl); 0 for a combination DOS does not have.
std::int16_t Modified(int named, int modifier) {
  if (named == kNone) return 0;
  const NamedKey k = Key(named);
  switch (modifier) {
    case 1: return k.plain;
    case 2: return k.shift;
    case 3: return k.alt;
    case 5: return k.ctrl;
    default: return 0;
  }
}

// The key of "CSI n ~" (vt220, linux console, rxvt, tmux).
int TildeKey(int n) {
  switch (n) {
    case 1:
    case 7: return kHome;
    case 2: return kIns;
    case 3: return kDel;
    case 4:
    case 8: return kEnd;
    case 5: return kPgUp;
    case 6: return kPgDn;
    case 23: return kF1 + 10;
    case 24: return kF1 + 11;
    default: break;
  }
  if (n >= 11 && n <= 15) return kF1 + (n - 11);
  if (n >= 17 && n <= 21) return kF1 + 5 + (n - 17);
  return kNone;
}

// On the linux console and rxvt, codes 25 to 34 are Shift with F3 to F10.
std::int16_t ShiftedFunctionKey(int n) {
  constexpr int kNumbers[] = {25, 26, 28, 29, 31, 32, 33, 34};
  for (int i = 0; i < 8; ++i)
    if (kNumbers[i] == n) return FunctionKey(3 + i).shift;
  return 0;
}

// The key of a final letter shared by CSI and SS3: arrows, Home, End, F1-F4.
int LetterKey(unsigned char f) {
  switch (f) {
    case 'A': return kUp;
    case 'B': return kDown;
    case 'C': return kRight;
    case 'D': return kLeft;
    case 'H': return kHome;
    case 'F': return kEnd;
    case 'P':
    case 'Q':
    case 'R':
    case 'S': return kF1 + (f - 'P');
    default: return kNone;
  }
}

// The arrows of rxvt with Shift (CSI a-d) and Ctrl (SS3 a-d).
int RxvtArrow(unsigned char f) {
  switch (f) {
    case 'a': return kUp;
    case 'b': return kDown;
    case 'c': return kRight;
    case 'd': return kLeft;
    default: return kNone;
  }
}

// Up to two numbers of a parameter string "n;m"; false when it holds
// anything else (private markers of mouse reports and replies).
bool Numbers(std::string_view params, int& count, int& first, int& second) {
  count = 0;
  first = second = 1;
  int value = -1;
  for (std::size_t i = 0; i <= params.size(); ++i) {
    const char c = i < params.size() ? params[i] : ';';
    if (c >= '0' && c <= '9') {
      value = (value < 0 ? 0 : value) * 10 + (c - '0');
      if (value > 9999) return false;
    } else if (c == ';') {
      if (count == 2) return false;
      if (value >= 0) (count == 0 ? first : second) = value;
      ++count;
      value = -1;
    } else {
      return false;
    }
  }
  if (params.empty()) count = 0;
  return true;
}

std::int16_t CsiKey(std::string_view params, unsigned char final) {
  int count, n, modifier;
  if (!Numbers(params, count, n, modifier)) return 0;
  switch (final) {
    case '~':
      if (const std::int16_t shifted = ShiftedFunctionKey(n)) return modifier == 1 ? shifted : 0;
      return Modified(TildeKey(n), modifier);
    case '$': return count <= 1 ? Modified(TildeKey(n), 2) : 0;
    case '^': return count <= 1 ? Modified(TildeKey(n), 5) : 0;
    case 'Z': return key::kShiftTab;
    case 'a':
    case 'b':
    case 'c':
    case 'd': return count == 0 ? Modified(RxvtArrow(final), 2) : 0;
    default: break;
  }
  // The modifier alone, without the 1 before it, as older xterms send it
  // ("CSI 2 A" for Shift+Up).
  if (count == 1 && n > 1) return Modified(LetterKey(final), n);
  if (n != 1) return 0;
  return Modified(LetterKey(final), modifier);
}

// SS3 with a final byte: the application cursor keys, F1-F4, and the keypad
// in application mode, which types its characters.
std::int16_t Ss3Key(int modifier, unsigned char f) {
  if (f == 'M') return key::kEnter;
  if (f >= 'p' && f <= 'y') return static_cast<std::int16_t>('0' + (f - 'p'));
  switch (f) {
    case 'j': return '*';
    case 'k': return '+';
    case 'l': return ',';
    case 'm': return '-';
    case 'n': return '.';
    case 'o': return '/';
    case 'X': return '=';
    default: break;
  }
  if (const int arrow = RxvtArrow(f); arrow != kNone) return Modified(arrow, 5);
  return Modified(LetterKey(f), modifier);
}

bool IsFinal(unsigned char c) { return c >= 0x40 && c <= 0x7E; }

void Deliver(TerminalInputs& out, std::int16_t code) {
  if (code != 0) out.push_back(Input::OfKey(code));
}

using Mouse = MouseEvent;

// A report's button code as both forms send it: the low two bits the button
// (3 a release in the older form), 4 Shift, 8 Alt, 16 Ctrl, 32 movement, 64
// the wheel (up 0, down 1; 2 and 3 sideways), 128 the buttons beyond.  False
// for what kaven does not take: movement, the wheel sideways, the buttons
// beyond the third, and the release of a wheel.
bool MouseOfCode(int code, bool released, Mouse& m) {
  if (code < 0 || code > 255 || (code & (32 | 128))) return false;
  m.shift = code & 4;
  m.alt = code & 8;
  m.ctrl = code & 16;
  const int low = code & 3;
  if (code & 64) {
    if (released || low > 1) return false;
    m.action = low == 0 ? Mouse::Action::WheelUp : Mouse::Action::WheelDown;
    m.button = Mouse::Button::None;
    return true;
  }
  m.action = released || low == 3 ? Mouse::Action::Release : Mouse::Action::Press;
  constexpr Mouse::Button kButtons[] = {Mouse::Button::Left, Mouse::Button::Middle,
                                        Mouse::Button::Right, Mouse::Button::None};
  m.button = kButtons[low];
  return true;
}

// "b;x;y" of CSI < b ; x ; y M (a press) or m (a release): three numbers in
// decimal, the cell counted from 1.  False when malformed or not taken.
bool SgrMouse(std::string_view params, bool released, Mouse& m) {
  int numbers[3] = {};
  int count = 0;
  std::size_t digits = 0;
  for (const char c : params) {
    if (c == ';') {
      if (digits == 0 || ++count == 3) return false;
      digits = 0;
    } else if (c >= '0' && c <= '9' && digits < 5) {
      numbers[count] = numbers[count] * 10 + (c - '0');
      ++digits;
    } else {
      return false;
    }
  }
  if (count != 2 || digits == 0 || numbers[1] < 1 || numbers[2] < 1) return false;
  // This form names the button of a release: 3 is no button at all.
  if ((numbers[0] & (3 | 64)) == 3) return false;
  m.column = numbers[1];
  m.row = numbers[2];
  return MouseOfCode(numbers[0], released, m);
}

}  // namespace

std::int16_t AltKeyCode(unsigned char c) {
  if (c == ' ') return ' ';
  if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
  struct Row {
    std::string_view keys;
    int firstScan;
  };
  constexpr Row kRows[] = {
      {"qwertyuiop[]", 16}, {"asdfghjkl;'`", 30}, {"\\zxcvbnm,./", 43}, {"1234567890-=", 120}};
  for (const Row& row : kRows) {
    const auto at = row.keys.find(static_cast<char>(c));
    if (at != std::string_view::npos)
      return static_cast<std::int16_t>(-(row.firstScan + static_cast<int>(at)));
  }
  return 0;
}

void KeyDecoder::addSequence(std::string_view bytes, std::int16_t code) {
  if (bytes.size() < 2 || bytes.size() > kLongest || static_cast<unsigned char>(bytes[0]) != kEsc)
    return;
  table_[std::string(bytes)] = code;
}

void KeyDecoder::feed(std::string_view bytes, TerminalInputs& out) {
  held_.append(bytes);
  while (!held_.empty()) {
    const std::size_t taken = decodeOne(false, out);
    if (taken == 0) break;
    held_.erase(0, taken);
  }
}

bool KeyDecoder::holdsMouseReport() const {
  return held_.starts_with("\x1b[<") || (held_.starts_with("\x1b[M") && !table_.contains(held_));
}

void KeyDecoder::expire(TerminalInputs& out) {
  while (!held_.empty()) held_.erase(0, decodeOne(true, out));
}

std::size_t KeyDecoder::decodeOne(bool final, TerminalInputs& out) {
  const auto b = static_cast<unsigned char>(held_[0]);
  if (b == kEsc) {
    bool wait = false;
    if (const std::size_t taken = matchTable(final, out, wait)) return taken;
    return wait ? 0 : decodeEscape(final, out);
  }
  if (b >= 0x80) return decodeHigh(final, out);
  switch (b) {
    case 0: Deliver(out, key::kCtrlAt); break;
    case 8:
    case 127: Deliver(out, key::kBackspace); break;
    case 10:
    case 13: Deliver(out, key::kEnter); break;
    default: Deliver(out, b); break;
  }
  return 1;
}

std::size_t KeyDecoder::matchTable(bool final, TerminalInputs& out, bool& wait) const {
  if (!final) {
    auto next = table_.lower_bound(held_);
    if (next != table_.end() && next->first == held_) ++next;
    wait = next != table_.end() && next->first.size() > held_.size() &&
           next->first.compare(0, held_.size(), held_) == 0;
    if (wait) return 0;
  }
  for (std::size_t len = std::min(held_.size(), kLongest); len >= 2; --len) {
    const auto hit = table_.find(std::string_view(held_).substr(0, len));
    if (hit != table_.end()) {
      Deliver(out, hit->second);
      return len;
    }
  }
  return 0;
}

std::size_t KeyDecoder::decodeEscape(bool final, TerminalInputs& out) {
  if (held_.size() == 1) {
    if (!final) return 0;
    Deliver(out, key::kEsc);
    return 1;
  }
  const auto c = static_cast<unsigned char>(held_[1]);
  if (c == '[') return decodeCsi(final, out);
  if (c == 'O') return decodeSs3(final, out);
  if (c >= 0x20 && c < 0x7F) {
    Deliver(out, AltKeyCode(c));
    return 2;
  }
  switch (c) {
    case 8:
    case 127: Deliver(out, key::kAltBackspace); return 2;
    case 13: Deliver(out, key::kAltEnter); return 2;
    case 9: Deliver(out, key::kAltTab); return 2;
    default: Deliver(out, key::kEsc); return 1;  // Esc, then whatever follows
  }
}

// ESC [ ...: parameters and intermediates, then a final byte.
std::size_t KeyDecoder::decodeCsi(bool final, TerminalInputs& out) {
  const std::size_t size = held_.size();
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(held_[i]); };
  if (size == 2) {
    if (!final) return 0;
    Deliver(out, key::kAltBracket);
    return 2;
  }
  if (at(2) == '[') {  // linux console F1-F5: ESC [ [ A-E
    if (size == 3) {
      if (!final) return 0;
      Deliver(out, key::kAltBracket);
      return 2;
    }
    if (at(3) >= 'A' && at(3) <= 'E') {
      Deliver(out, FunctionKey(at(3) - 'A' + 1).plain);
      return 4;
    }
    return IsFinal(at(3)) ? 4 : 3;
  }
  if (at(2) == 'M') return decodeX10Mouse(final, out);
  std::size_t j = 2;
  while (j < size && j <= kLongest && at(j) >= 0x20 && at(j) <= 0x3F && at(j) != '$') ++j;
  if (j > kLongest) return j;
  if (j == size) return final ? size : 0;
  if (!IsFinal(at(j)) && at(j) != '$') return j;  // broken off: resume at that byte
  const std::string_view params = std::string_view(held_).substr(2, j - 2);
  if (params.starts_with('<') && (at(j) == 'M' || at(j) == 'm')) {
    Mouse m;
    if (SgrMouse(params.substr(1), at(j) == 'm', m)) out.push_back(Input::OfMouse(m));
  } else {
    Deliver(out, CsiKey(params, at(j)));
  }
  return j + 1;
}

// ESC [ M and three bytes, each 32 more than its number: the button code,
// the column and the row (counted from 1, so up to 223).  The bytes are
// raw, whatever the terminal's encoding; an Esc among them cuts the report
// short and starts the next sequence.
std::size_t KeyDecoder::decodeX10Mouse(bool final, TerminalInputs& out) {
  constexpr std::size_t kLength = 6;
  std::size_t i = 3;
  while (i < held_.size() && i < kLength && static_cast<unsigned char>(held_[i]) != kEsc) ++i;
  if (i < kLength) return i < held_.size() || final ? i : 0;
  const auto number = [&](std::size_t at) { return static_cast<unsigned char>(held_[at]) - 32; };
  Mouse m;
  m.column = number(4);
  m.row = number(5);
  if (m.column >= 1 && m.row >= 1 && MouseOfCode(number(3), false, m))
    out.push_back(Input::OfMouse(m));
  return kLength;
}

// ESC O, a modifier digit or two, a final byte.
std::size_t KeyDecoder::decodeSs3(bool final, TerminalInputs& out) {
  const std::size_t size = held_.size();
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(held_[i]); };
  std::size_t j = 2;
  int modifier = 1;
  while (j < size && j < 4 && at(j) >= '0' && at(j) <= '9') modifier = at(j++) - '0';
  const bool ended = j == size;
  if (ended && !final) return 0;
  if (ended || !IsFinal(at(j))) {
    if (j > 2) return j;  // digits and no key: dropped
    Deliver(out, key::kAltO);
    return 2;
  }
  Deliver(out, Ss3Key(modifier, at(j)));
  return j + 1;
}

std::size_t KeyDecoder::decodeHigh(bool final, TerminalInputs& out) {
  const auto lead = static_cast<unsigned char>(held_[0]);
  const auto meta = [&] {
    Deliver(out, AltKeyCode(lead & 0x7F));
    return std::size_t{1};
  };
  if (!utf8_) return meta();

  std::size_t length = 0;
  char32_t u = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    u = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    u = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    u = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return meta();
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= held_.size()) return final ? meta() : 0;
    const auto b = static_cast<unsigned char>(held_[i]);
    if (b < (i == 1 ? low : 0x80) || b > (i == 1 ? high : 0xBF)) return meta();
    u = (u << 6) | (b & 0x3F);
  }
  const int code = UnicodeToUpperCp437(u);
  if (code >= 0) Deliver(out, static_cast<std::int16_t>(code));
  return length;
}

}  // namespace kaven::host
