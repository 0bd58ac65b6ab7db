/*
 * Turns the bytes at the start of a terminal's input into one key code and tells how many bytes it
 * used, or asks for more bytes, or says how many to skip. decode_key looks at the first byte: it
 * handles plain bytes, control bytes and UTF-8 itself, and sends ESC [ to csi and ESC O to ss3.
 * Those two parse the parameters and the final byte, then map them through tilde_key, letter_key,
 * shifted_f or codepoint_key, and through named to fold in modifiers. Every Key answer is built by
 * key_of, which applies the aliases. Nothing is kept between calls: the caller removes `length`
 * bytes and calls again.
 */
#include "screen/key_decoder.h"

#include <cstdint>

#include "screen/cell.h"
#include "screen/keys.h"

namespace brax {

namespace {

// Examples of the bits: ";5" gives 4 (Ctrl), ";2" gives 1 (Shift), ";3" gives 2 (Alt) and ";6"
// gives 5 (Ctrl and Shift).
constexpr int kShift = 1, kAlt = 2, kCtrl = 4;  // xterm modifier bits (parameter - 1)

// Every key result is built here, so the aliases hold whichever encoding produced the key.
Decoded key_of(int key, size_t length) {
  // The aliases of keys some terminals cannot send.
  if (key == key::Ctrl('J')) key = key::CtrlEnter;
  if (key == key::Ctrl('Q')) key = key::CtrlEsc;
  if (key == key::AltBase + '2') key = key::Ctrl2;
  return {DecodeStatus::Key, key, length};
}
Decoded skip(size_t length) { return {DecodeStatus::Skip, 0, length}; }
Decoded need_more() { return {DecodeStatus::NeedMore, 0, 0}; }

// A named key with modifiers.
int named(int base, int mods) {
  // For function keys Shift wins over Ctrl and Ctrl wins over Alt, so Ctrl+Shift+F2 gives ShiftF2.
  // Other keys have modified codes only for the combinations listed, so Shift+Up, Ctrl+Up and Alt
  // with any of them give the plain key.
  const bool ctrl = mods & kCtrl, shift = mods & kShift, alt = mods & kAlt;
  if (base >= key::F1 && base < key::F1 + 12) {
    const int n = base - key::F1 + 1;
    if (shift) return key::ShiftF(n);
    if (ctrl) return key::CtrlF(n);
    if (alt) return key::AltF(n);
    return base;
  }
  if (ctrl) {
    switch (base) {
      case key::Home: return key::CtrlHome;
      case key::End: return key::CtrlEnd;
      case key::PgUp: return key::CtrlPgUp;
      case key::PgDn: return key::CtrlPgDn;
      case key::Left: return key::CtrlLeft;
      case key::Right: return key::CtrlRight;
      case key::Esc: return key::CtrlEsc;
      case key::Enter: return key::CtrlEnter;
      default: break;
    }
  }
  if (shift) {
    switch (base) {
      case key::Esc: return key::ShiftEsc;
      case key::Enter: return key::ShiftEnter;
      case key::Tab: return key::ShiftTab;
      default: break;
    }
  }
  return base;
}

// A key given by its Unicode code point (kitty, modifyOtherKeys).
int codepoint_key(long cp, int mods) {
  // Enter, Esc and Tab keep their modifiers, while Backspace ignores them.
  switch (cp) {
    case 13: return named(key::Enter, mods);
    case 27: return named(key::Esc, mods);
    case 9: return named(key::Tab, mods);
    case 8:
    case 127: return key::Backspace;
    case 57411: return key::KpStar;
    case 57412: return key::KpMinus;
    case 57413: return key::KpPlus;
    case 57414: return named(key::Enter, mods);
    case 57409: return '.';
    case 57410: return '/';
    case 57415: return '=';
    case 57417: return named(key::Left, mods);
    case 57418: return named(key::Right, mods);
    case 57419: return key::Up;
    case 57420: return key::Down;
    case 57421: return named(key::PgUp, mods);
    case 57422: return named(key::PgDn, mods);
    case 57423: return named(key::Home, mods);
    case 57424: return named(key::End, mods);
    case 57425: return key::Ins;
    case 57426: return key::Del;
    default: break;
  }
  // Code points 57399 to 57408 give the digits '0' to '9' in order, so 57400 gives '1'.
  if (cp >= 57399 && cp <= 57408) return int('0' + (cp - 57399));
  // Ctrl or Alt on a lower-case letter gives that Ctrl or Alt key, and Shift alone gives the
  // capital, so 97 with Shift gives 'A'; Ctrl+Shift+a gives Ctrl+a.
  if (cp >= 'a' && cp <= 'z') {
    if (mods & kCtrl) return key::Ctrl(char(cp));
    if (mods & kAlt) return key::Alt(char(cp));
    if (mods & kShift) return int(cp - 32);
    return int(cp);
  }
  if (cp >= 'A' && cp <= 'Z') {
    if (mods & kCtrl) return key::Ctrl(char(cp));
    if (mods & kAlt) return key::Alt(char(cp));
    return int(cp);
  }
  if (cp == '2' && (mods & kCtrl)) return key::Ctrl2;
  // Alt on other printable ASCII gives AltBase plus the character, so Alt+2 becomes Ctrl2 through
  // key_of.
  if (cp >= 32 && cp < 127) return (mods & kAlt) ? key::AltBase + int(cp) : int(cp);
  // A code point above ASCII becomes its code page 437 result, and any result below 128 is
  // rejected as 0, which the callers skip.
  if (cp >= 128) {
    const int c = cp437_from_unicode(char32_t(cp));
    return c >= 128 ? c : 0;
  }
  return 0;
}

// CSI n ~ keys.
int tilde_key(int n) {
  // 1 to 8 are editing keys, with 1 and 7 both Home and 4 and 8 both End. The function key numbers
  // skip 16 and 22: 11 to 15 are F1 to F5, 17 to 21 are F6 to F10 (17 gives F6), and 23 and 24 are
  // F11 and F12.
  switch (n) {
    case 1: case 7: return key::Home;
    case 2: return key::Ins;
    case 3: return key::Del;
    case 4: case 8: return key::End;
    case 5: return key::PgUp;
    case 6: return key::PgDn;
    case 11: case 12: case 13: case 14: case 15: return key::F(n - 10);
    case 17: case 18: case 19: case 20: case 21: return key::F(n - 11);
    case 23: case 24: return key::F(n - 12);
    default: return 0;
  }
}
// The Linux console's (and old xterm's F13-F20) shifted function keys.
int shifted_f(int n) {
  // Numbers 27 and 30 are skipped: 25 and 26 are Shift+F1 and Shift+F2, 28 and 29 are Shift+F3 and
  // Shift+F4, and 31 to 34 are Shift+F5 to Shift+F8.
  switch (n) {
    case 25: return key::ShiftF(1);
    case 26: return key::ShiftF(2);
    case 28: return key::ShiftF(3);
    case 29: return key::ShiftF(4);
    case 31: return key::ShiftF(5);
    case 32: return key::ShiftF(6);
    case 33: return key::ShiftF(7);
    case 34: return key::ShiftF(8);
    default: return 0;
  }
}

int letter_key(char c) {
  switch (c) {
    case 'A': return key::Up;
    case 'B': return key::Down;
    case 'C': return key::Right;
    case 'D': return key::Left;
    case 'H': return key::Home;
    case 'F': return key::End;
    case 'P': return key::F(1);
    case 'Q': return key::F(2);
    case 'R': return key::F(3);
    case 'S': return key::F(4);
    default: return 0;
  }
}

// `b` begins with ESC [. The function reads an optional private marker, up to four numeric
// parameters and a final byte, then chooses the key by the final byte; a key that is not
// recognized is skipped together with the whole sequence.
Decoded csi(std::string_view b, bool final) {
  // The Linux console's F1-F5: ESC [ [ A..E.
  if (b.size() >= 3 && b[2] == '[') {
    // "ESC [ [" alone may still become an F key, so it waits for more bytes unless `final` is set.
    if (b.size() < 4) return final ? skip(b.size()) : need_more();
    if (b[3] >= 'A' && b[3] <= 'E') return key_of(key::F(b[3] - 'A' + 1), 4);
    return skip(4);
  }
  size_t i = 2;
  char priv = 0;
  if (i < b.size() && b[i] >= 0x3C && b[i] <= 0x3F) priv = b[i++];
  long params[4] = {-1, -1, -1, -1};  // -1: not given
  int np = 0;
  bool sub = false;  // inside a ':' sub-parameter, which is not used
  for (; i < b.size(); ++i) {
    const auto c = uint8_t(b[i]);
    if (c >= '0' && c <= '9') {
      // Digits build the current parameter, and a parameter that is not given stays -1. Digits
      // past the fourth parameter, or inside a ':' sub-parameter, are ignored, so "97:65;2" reads
      // as 97 and 2.
      if (!sub && np < 4) params[np] = (params[np] < 0 ? 0 : params[np]) * 10 + (c - '0');
      // The cap stops a long run of digits from overflowing.
      if (params[np] > 10'000'000) params[np] = 10'000'000;
    } else if (c == ';') {
      ++np;
      sub = false;
    } else if (c == ':') {
      sub = true;
    } else if (c == '$') {
      break;  // rxvt's Shift final
    } else if (c >= 0x20 && c <= 0x2F) {
      // an intermediate byte: unusual in key sequences
    } else if (c >= 0x40 && c <= 0x7E) {
      break;
    } else {
      // Only the bytes before the unexpected byte are skipped, so the next call starts at that
      // byte.
      return skip(i);  // a broken sequence: drop what came before this byte
    }
  }
  if (i >= b.size()) return final ? skip(b.size()) : need_more();
  const char fin = b[i];
  const size_t len = i + 1;
  // A modifier parameter that is missing or zero means no modifiers; "1;5H" gives 4 (Ctrl), so
  // Home becomes CtrlHome.
  const int mods = params[1] > 0 ? int(params[1] - 1) : 0;
  // "ESC [ ? 1 u" (5 bytes) is the kitty answer; every other private sequence is skipped whole.
  if (priv == '?') return fin == 'u' ? Decoded{DecodeStatus::KittyReply, 0, len} : skip(len);
  if (priv) return skip(len);
  switch (fin) {
    case '~': {
      // Here the third parameter carries the key's code point; without one, 27 is read as an
      // ordinary tilde number.
      if (params[0] == 27 && params[2] >= 0) {  // modifyOtherKeys
        const int m = params[1] > 0 ? int(params[1] - 1) : 0;
        const int k = codepoint_key(params[2], m);
        return k ? key_of(k, len) : skip(len);
      }
      if (int k = shifted_f(int(params[0]))) return key_of(k, len);
      const int k = tilde_key(int(params[0]));
      return k ? key_of(named(k, mods), len) : skip(len);
    }
    case '^':
    case '$':
    case '@': {  // rxvt: Ctrl, Shift, Ctrl+Shift
      const int k = tilde_key(int(params[0]));
      // The final byte carries the modifier, so "ESC [ 11 ^" gives Ctrl+F1.
      const int m = fin == '^' ? kCtrl : fin == '$' ? kShift : kCtrl | kShift;
      return k ? key_of(named(k, m), len) : skip(len);
    }
    case 'u': {
      // "ESC [ u", which has no number, names no key.
      if (params[0] < 0) return skip(len);
      const int k = codepoint_key(params[0], mods);
      return k ? key_of(k, len) : skip(len);
    }
    case 'Z':
      return key_of(key::ShiftTab, len);
    // Shift on an arrow has no code of its own, so these give the plain arrows.
    case 'a': return key_of(key::Up, len);  // rxvt Shift+arrows
    case 'b': return key_of(key::Down, len);
    case 'c': return key_of(key::Right, len);
    case 'd': return key_of(key::Left, len);
    default: {
      const int k = letter_key(fin);
      return k ? key_of(named(k, mods), len) : skip(len);
    }
  }
}

Decoded ss3(std::string_view b, bool final) {
  size_t i = 2;
  int mods = 0;
  // A digit right after O is the modifier parameter, so "ESC O 5 S" gives Ctrl+F4.
  if (i < b.size() && b[i] >= '1' && b[i] <= '9') mods = b[i++] - '1';  // ESC O 5 P
  // With `final` set, a bare "ESC O" is taken as Alt+O; a longer incomplete sequence is skipped.
  if (i >= b.size()) return final ? (b.size() == 2 ? key_of(key::Alt('O'), 2) : skip(b.size())) : need_more();
  const char c = b[i];
  const size_t len = i + 1;
  switch (c) {
    case 'j': return key_of(key::KpStar, len);
    case 'k': return key_of(key::KpPlus, len);
    case 'm': return key_of(key::KpMinus, len);
    case 'M': return key_of(named(key::Enter, mods), len);
    case 'o': return key_of('/', len);
    case 'n': return key_of('.', len);
    case 'X': return key_of('=', len);
    // Ctrl+Up and Ctrl+Down have no codes of their own and give the plain arrows.
    case 'a': return key_of(key::Up, len);  // rxvt Ctrl+arrows
    case 'b': return key_of(key::Down, len);
    case 'c': return key_of(key::CtrlRight, len);
    case 'd': return key_of(key::CtrlLeft, len);
    default: break;
  }
  // 'p' to 'y' give the digits 0 to 9.
  if (c >= 'p' && c <= 'y') return key_of('0' + (c - 'p'), len);
  const int k = letter_key(c);
  return k ? key_of(named(k, mods), len) : skip(len);
}

}  // namespace

Decoded decode_key(std::string_view b, bool final) {
  if (b.empty()) return need_more();
  const auto c = uint8_t(b[0]);
  if (c == 0x1B) {
    // A lone ESC may be the start of a sequence; it counts as the Esc key only once the caller
    // says no more bytes came.
    if (b.size() == 1) return final ? key_of(key::Esc, 1) : need_more();
    const auto d = uint8_t(b[1]);
    if (d == '[') return csi(b, final);
    if (d == 'O') return ss3(b, final);
    if (d == 0x1B) return key_of(key::CtrlEsc, 2);  // Esc Esc
    if (d >= 'a' && d <= 'z') return key_of(key::Alt(char(d)), 2);
    // ESC '2' gives AltBase + '2', which key_of turns into Ctrl2.
    if (d > 0x20 && d < 0x7F) return key_of(key::AltBase + d, 2);
    // ESC followed by a control byte, a space or DEL is Esc alone, and the next byte is left for
    // the next call.
    return key_of(key::Esc, 1);
  }
  switch (c) {
    case 0x0D: return key_of(key::Enter, 1);
    case 0x0A: return key_of(key::CtrlEnter, 1);  // Ctrl+J
    case 0x09: return key_of(key::Tab, 1);
    case 0x08:
    case 0x7F: return key_of(key::Backspace, 1);
    case 0x00: return key_of(key::Ctrl2, 1);  // Ctrl+2 (Ctrl+@, Ctrl+Space) in most terminals
    default: break;
  }
  // Control bytes 1 to 26 are Ctrl+A to Ctrl+Z, and key_of turns 0x11 (Ctrl+Q) into Ctrl+Esc; 0x1C
  // to 0x1F are skipped.
  if (c < 0x20) return c <= 0x1A ? key_of(key::Ctrl(char('A' + c - 1)), 1) : skip(1);
  if (c < 0x80) return key_of(c, 1);
  // UTF-8
  size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
  if (n == 0) return skip(1);
  if (b.size() < n) return final ? skip(b.size()) : need_more();
  char32_t cp = c & (n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07);
  for (size_t k = 1; k < n; ++k) {
    // The bytes before a bad continuation byte are skipped, and that byte is read again on the
    // next call.
    if ((uint8_t(b[k]) & 0xC0) != 0x80) return skip(k);
    cp = (cp << 6) | (uint8_t(b[k]) & 0x3F);
  }
  // A result below 0x80 is skipped together with the whole character.
  const int ch = cp437_from_unicode(cp);
  return ch >= 0x80 ? key_of(ch, n) : skip(n);
}

}  // namespace brax
