// DOS key codes: the character code of a key that gives one, or minus the
// keyboard's scan code of a key that does not (the extended keys, and Alt,
// Ctrl or Shift with them).  0 is no key.  The terminal's key decoder gives
// these codes, and every key loop above reads them by these names.
#pragma once

namespace kaven::key {

// Not a key: what the mouse did, which the console keeps beside this code
// (console/keyboard.h).  No key of the PC has it.
inline constexpr int kMouse = -256;

// Keys that give a character.
inline constexpr int kCtrlC = 3, kCtrlE = 5, kBackspace = 8, kTab = 9, kEnter = 13, kCtrlZ = 26,
                     kEsc = 27;

// Keys without a character.
inline constexpr int kCtrlAt = -3;  // Ctrl+2: the NUL character
inline constexpr int kAltBackspace = -14, kShiftTab = -15, kAltBracket = -26, kAltEnter = -28,
                     kAltTab = -165;
// Alt with a letter or a digit: the scan code of its key.
inline constexpr int kAltA = -30, kAltB = -48, kAltC = -46, kAltD = -32, kAltE = -18, kAltF = -33,
                     kAltG = -34, kAltH = -35, kAltI = -23, kAltJ = -36, kAltK = -37, kAltL = -38,
                     kAltM = -50, kAltN = -49, kAltO = -24, kAltP = -25, kAltQ = -16, kAltR = -19,
                     kAltS = -31, kAltT = -20, kAltU = -22, kAltV = -47, kAltW = -17, kAltX = -45,
                     kAltY = -21, kAltZ = -44;
inline constexpr int kAlt1 = -120, kAlt2 = -121, kAlt3 = -122, kAlt4 = -123, kAlt5 = -124,
                     kAlt6 = -125, kAlt7 = -126, kAlt8 = -127, kAlt9 = -128, kAlt0 = -129;

// The cursor block; Shift with these gives the same codes.
inline constexpr int kHome = -71, kUp = -72, kPgUp = -73, kLeft = -75, kRight = -77, kEnd = -79,
                     kDown = -80, kPgDn = -81, kIns = -82, kDel = -83;
inline constexpr int kCtrlLeft = -115, kCtrlRight = -116, kCtrlEnd = -117, kCtrlPgDn = -118,
                     kCtrlHome = -119, kCtrlPgUp = -132, kCtrlUp = -141, kCtrlDown = -145,
                     kCtrlIns = -146, kCtrlDel = -147;
inline constexpr int kAltHome = -151, kAltUp = -152, kAltPgUp = -153, kAltLeft = -155,
                     kAltRight = -157, kAltEnd = -159, kAltDown = -160, kAltPgDn = -161,
                     kAltIns = -162, kAltDel = -163;

// The function keys.  F1 to F10 and their Shift, Ctrl and Alt forms each
// run in one block of ten; F11 and F12 came later and stand apart.
inline constexpr int kF1 = -59, kF2 = -60, kF3 = -61, kF4 = -62, kF5 = -63, kF6 = -64, kF7 = -65,
                     kF8 = -66, kF9 = -67, kF10 = -68, kF11 = -133, kF12 = -134;
inline constexpr int kShiftF1 = -84, kShiftF2 = -85, kShiftF3 = -86, kShiftF4 = -87, kShiftF5 = -88,
                     kShiftF6 = -89, kShiftF7 = -90, kShiftF8 = -91, kShiftF9 = -92,
                     kShiftF10 = -93, kShiftF11 = -135, kShiftF12 = -136;
inline constexpr int kCtrlF1 = -94, kCtrlF2 = -95, kCtrlF3 = -96, kCtrlF4 = -97, kCtrlF5 = -98,
                     kCtrlF6 = -99, kCtrlF7 = -100, kCtrlF8 = -101, kCtrlF9 = -102, kCtrlF10 = -103,
                     kCtrlF11 = -137, kCtrlF12 = -138;
inline constexpr int kAltF1 = -104, kAltF2 = -105, kAltF3 = -106, kAltF4 = -107, kAltF5 = -108,
                     kAltF6 = -109, kAltF7 = -110, kAltF8 = -111, kAltF9 = -112, kAltF10 = -113,
                     kAltF11 = -139, kAltF12 = -140;

}  // namespace kaven::key
