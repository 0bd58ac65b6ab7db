/*
 * Turns record fields into byte strings whose memcmp order matches the key order. kind_of sorts
 * each field into text, a scaled number or a 32-bit long. encode_key reads each part's bytes at
 * its offset and width and appends either upper-cased text or a sign-flipped big-endian integer,
 * and component_width/key_width report the matching sizes. equal_as_key compares two records field
 * by field through one-part keys. append_position and entry_position write and read the 4-byte
 * record position that follows a key value in an entry.
 */
#include "record/keycode.h"

#include <algorithm>
#include <cstring>

namespace brax {

namespace {

enum class Kind { Text, Number, Long };

Kind kind_of(const FieldDef& f) {
  switch (f.type) {
    case FieldType::Decimal: return Kind::Number;
    case FieldType::Long:
    case FieldType::Short:
    case FieldType::Byte: return Kind::Long;
    case FieldType::Picture: return parse_numeric_picture(f.picture) ? Kind::Number : Kind::Text;
    default: return Kind::Text;
  }
}

void put_be64(std::string& out, int64_t v) {
  // Flipping the top bit maps INT64_MIN..INT64_MAX onto 0..UINT64_MAX in the same order, so the
  // big-endian bytes compare like the signed values: -1 becomes 7FFF…FF and 0 becomes 8000…00.
  const uint64_t u = uint64_t(v) ^ (uint64_t(1) << 63);
  for (int s = 56; s >= 0; s -= 8) out.push_back(char(uint8_t(u >> s)));
}

void put_be32(std::string& out, int32_t v) {
  const uint32_t u = uint32_t(v) ^ (uint32_t(1) << 31);
  for (int s = 24; s >= 0; s -= 8) out.push_back(char(uint8_t(u >> s)));
}

bool all_bytes(std::span<const uint8_t> b, uint8_t v) {
  for (uint8_t c : b)
    if (c != v) return false;
  return true;
}

int64_t number_of(const FieldDef& f, std::span<const uint8_t> b) {
  // A decimal that fails to unpack encodes as zero.
  if (f.type == FieldType::Decimal) return unpack_decimal(b, f.digits).value_or(0);
  // Numeric picture: the stored text; the lowest and highest fills are
  // bytes 0x00 and 0xFF, which are no number at all.
  if (all_bytes(b, 0x00)) return INT64_MIN;
  if (all_bytes(b, 0xFF)) return INT64_MAX;
  const auto pic = parse_numeric_picture(f.picture);
  // The picture is engaged here, since kind_of only picks Number for pictures that parse; text
  // that fails to parse encodes as zero.
  return parse_numeric(*pic, std::string_view(reinterpret_cast<const char*>(b.data()), b.size())).value_or(0);
}

int32_t long_of(const FieldDef& f, std::span<const uint8_t> b) {
  switch (f.type) {
    case FieldType::Short: {
      int16_t v;
      // memcpy reads the value in host byte order without needing aligned storage.
      std::memcpy(&v, b.data(), 2);
      return v;
    }
    // A Byte field reads as unsigned, 0..255.
    case FieldType::Byte: return b[0];
    default: {
      int32_t v;
      std::memcpy(&v, b.data(), 4);
      return v;
    }
  }
}

bool is_blank(const FieldDef& f, std::span<const uint8_t> b) {
  switch (kind_of(f)) {
    case Kind::Text: return all_bytes(b, ' ');
    // A numeric picture of all spaces counts as blank before any parse; otherwise a number is
    // blank only when its value is zero.
    case Kind::Number: return f.type == FieldType::Picture ? all_bytes(b, ' ') || number_of(f, b) == 0 : number_of(f, b) == 0;
    case Kind::Long: return long_of(f, b) == 0;
  }
  return false;
}

}  // namespace

uint32_t component_width(const FieldDef& f) {
  switch (kind_of(f)) {
    case Kind::Text: return f.width;
    case Kind::Number: return 8;
    case Kind::Long: return 4;
  }
  return 0;
}

uint32_t key_width(const KeyDef& k) {
  uint32_t w = 0;
  for (const FieldDef* p : k.parts) w += component_width(*p);
  return w;
}

bool encode_key(const KeyDef& k, std::span<const uint8_t> rec, std::string& out) {
  if (k.skip_blank) {
    bool blank = true;
    // A record is skipped only when every part is blank; the && stops testing parts after the
    // first non-blank one.
    for (const FieldDef* p : k.parts) blank = blank && is_blank(*p, rec.subspan(p->offset, p->width));
    if (blank) return false;
  }
  for (const FieldDef* p : k.parts) {
    const std::span<const uint8_t> b = rec.subspan(p->offset, p->width);
    switch (kind_of(*p)) {
      case Kind::Text:
        // Subtracting 32 upper-cases ASCII letters only ('a' 0x61 becomes 'A' 0x41); all other
        // bytes pass unchanged.
        for (uint8_t c : b) out.push_back(char(c >= 'a' && c <= 'z' ? c - 32 : c));
        break;
      case Kind::Number: put_be64(out, number_of(*p, b)); break;
      case Kind::Long: put_be32(out, long_of(*p, b)); break;
    }
  }
  return true;
}

bool same_key_text(std::string_view a, std::string_view b) {
  const size_t n = std::max(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // The shorter text is read as padded with spaces, so "n" against "N " compares 'N' with 'N',
    // then ' ' with ' '.
    char x = i < a.size() ? a[i] : ' ', y = i < b.size() ? b[i] : ' ';
    if (x >= 'a' && x <= 'z') x = char(x - 32);
    if (y >= 'a' && y <= 'z') y = char(y - 32);
    if (x != y) return false;
  }
  return true;
}

bool equal_as_key(const Record& a, const Record& b) {
  const std::span<const uint8_t> x = a.bytes(), y = b.bytes();
  if (std::equal(x.begin(), x.end(), y.begin(), y.end())) return true;
  for (const FieldDef* f : a.def().fields) {
    const auto fx = x.subspan(f->offset, f->width), fy = y.subspan(f->offset, f->width);
    if (std::equal(fx.begin(), fx.end(), fy.begin())) continue;
    const FieldDef* parts[] = {f};
    // Each field that differs is encoded as a one-part key, so fields that differ only in letter
    // case, or numbers stored differently with the same value, still count as equal.
    const KeyDef one{"", parts};
    std::string ex, ey;
    encode_key(one, x, ex);
    encode_key(one, y, ey);
    if (ex != ey) return false;
  }
  return true;
}

void append_position(std::string& out, uint32_t pos) {
  // Written big-endian, so entries with equal key values sort by position under memcmp.
  for (int s = 24; s >= 0; s -= 8) out.push_back(char(uint8_t(pos >> s)));
}

uint32_t entry_position(std::string_view e) {
  // Reads the last 4 bytes, which needs an entry of at least 4 bytes.
  const auto* b = reinterpret_cast<const uint8_t*>(e.data() + e.size() - 4);
  return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
}

}  // namespace brax
