// Key values as byte strings that order correctly under memcmp.
//
// A key value is the key's components laid end to end:
//   text (STRING, GROUP, pattern pictures): the bytes upper-cased, so names
//     differing only in letter case are equal; the fixed width is padded with
//     spaces, which makes trailing spaces irrelevant;
//   numbers (DECIMAL, numeric pictures): the value scaled by its decimal
//     places as a 64-bit integer, big-endian with the sign bit flipped;
//   LONG (dates): 32-bit, big-endian with the sign bit flipped.
// Lowest and highest fills encode as the smallest and largest value, so a
// record cleared to them positions before or after every real value.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "record/layout.h"

namespace brax {

// Width in bytes of one component's encoding, and of a whole key value.
uint32_t component_width(const FieldDef& f);
uint32_t key_width(const KeyDef& k);

// Appends the key value of `rec` for `k` to `out`. Returns false (and
// appends nothing) when the key skips blank values and all components of
// `rec` are blank: the record takes no part in the key.
bool encode_key(const KeyDef& k, std::span<const uint8_t> rec, std::string& out);

// Two texts are the same key value: compared upper-cased as keys compare
// text, with trailing spaces not mattering ("n" and "N ", "nagy" and
// "NAGY"). For walks and tests that must agree with a key's order.
bool same_key_text(std::string_view a, std::string_view b);
// True when every field of `a` and `b` holds values that a key compares as
// equal: text upper-cased (trailing blanks count for nothing, as the field
// is blank-padded), numbers and dates by value. A range of a key limited to
// one value ("SMITH") so takes in every record the key files beside it
// ("Smith"). REQUIRES: both records of the same file.
bool equal_as_key(const Record& a, const Record& b);

// Appends a record position as the 4-byte big-endian entry suffix.
void append_position(std::string& out, uint32_t pos);
uint32_t entry_position(std::string_view entry);

}  // namespace brax
