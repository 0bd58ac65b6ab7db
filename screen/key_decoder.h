// Input decoding: the bytes a terminal sends for a key press, turned into
// key codes (screen/keys.h). Each call looks at the start of the pending
// bytes and answers one of: a key (and how many bytes it took), "need more
// bytes", or "skip these bytes" (an answer to a query, an unknown
// sequence).
//
// Understood: plain and control characters, UTF-8 text (as code page 437),
// legacy xterm/VT sequences (CSI ... ~ and CSI 1;m X), SS3 keys and the
// application keypad, the Linux console's F1-F5 (ESC [ [ A..E) and shifted
// F keys, rxvt's modified keys (~ ^ $ @ finals, ESC O a..d), xterm's
// modifyOtherKeys (CSI 27;m;k ~) and the kitty keyboard protocol
// (CSI k;m u), whose query answer (CSI ? flags u) is reported as well.
//
// The aliases for terminals that cannot send a key are applied here:
// Ctrl+J (a line feed) is Ctrl+Enter; Ctrl+Q and Esc Esc (two Esc bytes
// together, as Alt+Esc sends) are Ctrl+Esc.
#pragma once

#include <cstddef>
#include <string_view>

namespace brax {

enum class DecodeStatus : unsigned char {
  Key,         // `key` was read from the first `length` bytes
  NeedMore,    // the bytes so far begin a longer sequence
  Skip,        // the first `length` bytes are not a key
  KittyReply,  // the terminal answered the kitty protocol query
};

struct Decoded {
  DecodeStatus status;
  int key = 0;
  size_t length = 0;
};

// Decodes the first key of `bytes`. With `final` (no more bytes came within
// the Esc delay) an incomplete sequence is decided: a lone Esc byte is the
// Esc key, anything else incomplete is skipped. Never NeedMore when final.
Decoded decode_key(std::string_view bytes, bool final);

}  // namespace brax
