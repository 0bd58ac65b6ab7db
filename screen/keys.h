// Key codes: the numbers KEYCODE() returns and procedures test, and the
// names tests use to script keys ("F10", "CtrlEnter", "AltX").
//
// Printable characters are their code page 437 code (32 to 254). Alt+letter
// is 1024 plus the upper-case letter; Ctrl+letter is 512 plus the upper-case
// letter (Ctrl+J and Ctrl+Q never reach a procedure: they are the aliases of
// Ctrl+Enter and Ctrl+Esc, see docs/keys.md).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brax {

namespace key {
inline constexpr int None = 0;  // no key (completion by complete mode before any key)
inline constexpr int Esc = 256;
inline constexpr int Enter = 257;
inline constexpr int Backspace = 258;
inline constexpr int Tab = 259;
inline constexpr int KpStar = 260;
inline constexpr int Home = 261;
inline constexpr int Up = 262;
inline constexpr int PgUp = 263;
inline constexpr int KpMinus = 264;
inline constexpr int Left = 265;
inline constexpr int Right = 266;
inline constexpr int KpPlus = 267;
inline constexpr int End = 268;
inline constexpr int Down = 269;
inline constexpr int PgDn = 270;
inline constexpr int Ins = 271;
inline constexpr int Del = 272;
inline constexpr int ShiftEsc = 273;
inline constexpr int ShiftEnter = 274;
inline constexpr int ShiftTab = 276;
inline constexpr int CtrlEsc = 279;
inline constexpr int CtrlEnter = 280;
inline constexpr int CtrlHome = 283;
inline constexpr int CtrlPgUp = 284;
inline constexpr int CtrlLeft = 285;
inline constexpr int CtrlRight = 286;
inline constexpr int CtrlEnd = 287;
inline constexpr int CtrlPgDn = 288;
inline constexpr int Ctrl2 = 562;        // Ctrl+2 (also Alt+2, its alias)
inline constexpr int F1 = 2049;          // F1..F12 are F1 + 0..11
inline constexpr int F2 = 2050, F3 = 2051, F4 = 2052, F5 = 2053, F6 = 2054, F7 = 2055, F8 = 2056,
                     F9 = 2057, F10 = 2058, F11 = 2059, F12 = 2060;
inline constexpr int ShiftF1 = 3585;     // Shift+F1..F12
inline constexpr int CtrlF1 = 2561;      // Ctrl+F1..F12
inline constexpr int AltF1 = 3073;       // Alt+F1..F12
inline constexpr int AltBase = 1024;     // Alt+letter = AltBase + 'A'..'Z'
inline constexpr int CtrlBase = 512;     // Ctrl+letter = CtrlBase + 'A'..'Z'

constexpr int F(int n) { return F1 + n - 1; }
constexpr int ShiftF(int n) { return ShiftF1 + n - 1; }
constexpr int CtrlF(int n) { return CtrlF1 + n - 1; }
constexpr int AltF(int n) { return AltF1 + n - 1; }
constexpr int Alt(char letter) { return AltBase + (letter >= 'a' && letter <= 'z' ? letter - 32 : letter); }
constexpr int Ctrl(char letter) { return CtrlBase + (letter >= 'a' && letter <= 'z' ? letter - 32 : letter); }
constexpr bool is_char(int code) { return code >= 32 && code <= 254 && code != 127; }
}  // namespace key

// The key code of a name: "Esc", "Enter", "F10", "ShiftF1", "CtrlEnter",
// "CtrlEsc", "AltX", "CtrlA", "Up", "PgDn", "KpPlus", a single character...
// Names are case-sensitive as written in docs/keys.md.
std::optional<int> key_code(std::string_view name);
// The name of a key code (a printable character is itself).
std::string key_name(int code);

}  // namespace brax
