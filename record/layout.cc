/*
 * Answers questions about a data file's definition (finding fields and keys by name,
 * fingerprinting the layout) and carries out a Record's typed reads and writes on its byte buffer.
 * Name lookups go through a case-insensitive compare, and the fingerprint feeds every layout
 * detail through 64-bit FNV-1a. Blank clears take a fast path through a per-thread cache of ready
 * blank images, one for each FileDef; any other clear fills each field in turn.
 */
#include "record/layout.h"

#include <cassert>
#include <cctype>
#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace brax {

namespace {
// The cast to uint8_t keeps bytes above 127 from reaching std::toupper as negative values, which
// it does not accept.
bool iequal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(uint8_t(a[i])) != std::toupper(uint8_t(b[i]))) return false;
  return true;
}
// FNV-1a, 64 bit.
void mix(uint64_t& h, const void* p, size_t n) {
  const auto* b = static_cast<const uint8_t*>(p);
  for (size_t i = 0; i < n; ++i) {
    h ^= b[i];
    h *= 1099511628211ull;
  }
}
// The trailing zero byte marks where each string ends, so "AB" then "C" hashes differently from
// "A" then "BC".
void mix(uint64_t& h, std::string_view s) {
  mix(h, s.data(), s.size());
  mix(h, "\0", 1);
}
}  // namespace

// Matches by address, so a KeyDef with an equal name that is not in `keys` gives -1.
int FileDef::key_index(const KeyDef& k) const {
  for (size_t i = 0; i < keys.size(); ++i)
    if (keys[i] == &k) return int(i);
  return -1;
}

const FieldDef* FileDef::find_field(std::string_view name) const {
  for (const FieldDef* f : fields)
    if (iequal(f->name, name)) return f;
  return nullptr;
}

// "pay:by_date" drops the matching prefix and looks up "by_date"; "INV:BY_DATE" in a PAY file
// gives -1 without looking at keys. A name with no colon is looked up as it is.
int FileDef::find_key(std::string_view name) const {
  if (const size_t c = name.find(':'); c != std::string_view::npos) {
    if (!iequal(name.substr(0, c), prefix)) return -1;
    name = name.substr(c + 1);
  }
  for (size_t i = 0; i < keys.size(); ++i)
    if (iequal(keys[i]->name, name)) return int(i);
  return -1;
}

// Field order, offsets, widths, pictures, key flags and part names all change the result. Key
// parts count only by field name.
uint64_t FileDef::layout_hash() const {
  uint64_t h = 1469598103934665603ull;
  mix(h, prefix);
  mix(h, &record_length, sizeof record_length);
  for (const FieldDef* f : fields) {
    mix(h, f->name);
    const uint32_t v[5] = {uint32_t(f->type), f->offset, f->width, f->digits, f->places};
    mix(h, v, sizeof v);
    mix(h, f->picture);
  }
  for (const KeyDef* k : keys) {
    mix(h, k->name);
    const uint8_t flags[2] = {k->unique, k->skip_blank};
    mix(h, flags, 2);
    for (const FieldDef* p : k->parts) mix(h, p->name);
  }
  mix(h, &memo_size, sizeof memo_size);
  return h;
}

Record::Record(const FileDef& def) : def_(&def), bytes_(def.record_length) { clear(); }

namespace {

// The cleared (blank) image of a layout whose fields cover every byte, so
// that clearing a record is one copy; empty when a byte lies in no field
// (clearing then leaves it as it is, field by field).
const std::vector<uint8_t>& blank_image(const FileDef& def) {
  // The cache is keyed by FileDef address and searched linearly. It belongs to one thread, so it
  // needs no lock, and its entries are never removed.
  thread_local std::vector<std::pair<const FileDef*, std::unique_ptr<std::vector<uint8_t>>>> images;
  for (const auto& [d, img] : images)
    if (d == &def) return *img;
  auto img = std::make_unique<std::vector<uint8_t>>(def.record_length, 0);
  std::vector<bool> covered(def.record_length, false);
  for (const FieldDef* f : def.fields) {
    if (f->type == FieldType::Group) continue;
    fill_field(*f, *img, Fill::Blank);
    for (uint32_t i = 0; i < f->width; ++i) covered[f->offset + i] = true;
  }
  // A single uncovered byte leaves an empty image. Its size then differs from the record length,
  // which sends clear() to the field-by-field path.
  if (std::find(covered.begin(), covered.end(), false) != covered.end()) img->clear();
  images.emplace_back(&def, std::move(img));
  return *images.back().second;
}

}  // namespace

void Record::clear(Fill fill) {
  if (fill == Fill::Blank) {
    const std::vector<uint8_t>& img = blank_image(*def_);
    // Taken only for Fill::Blank on a layout whose fields cover every byte. Any other fill goes
    // through fill_field field by field.
    if (img.size() == bytes_.size()) {
      std::memcpy(bytes_.data(), img.data(), img.size());
      memo_.clear();
      return;
    }
  }
  for (const FieldDef* f : def_->fields)
    if (f->type != FieldType::Group) fill_field(*f, bytes_, fill);
  memo_.clear();
}

std::string_view Record::raw(const FieldDef& f) const {
  assert(f.offset + f.width <= bytes_.size());
  return {reinterpret_cast<const char*>(bytes_.data()) + f.offset, f.width};
}

std::string Record::text(const FieldDef& f) const { return std::string(rtrim(raw(f))); }

// With width 5, "ABCDEFG" is stored as "ABCDE" and "AB" as "AB" plus three spaces.
void Record::set_text(const FieldDef& f, std::string_view s) {
  assert(f.offset + f.width <= bytes_.size());
  const size_t n = s.size() < f.width ? s.size() : f.width;
  std::memcpy(bytes_.data() + f.offset, s.data(), n);
  std::memset(bytes_.data() + f.offset + n, ' ', f.width - n);
}

// Short and Long are copied with memcpy in host byte order, so no aligned access is needed. Byte
// reads as 0..255. A picture that does not parse reads as 0.
int64_t Record::number(const FieldDef& f) const {
  switch (f.type) {
    case FieldType::Decimal:
      return unpack_decimal(std::span(bytes_).subspan(f.offset, f.width), f.digits).value_or(0);
    case FieldType::Long:
      return get_long(f);
    case FieldType::Short: {
      int16_t v;
      std::memcpy(&v, bytes_.data() + f.offset, 2);
      return v;
    }
    case FieldType::Byte:
      return bytes_[f.offset];
    case FieldType::Picture:
      if (auto pic = parse_numeric_picture(f.picture)) return parse_numeric(*pic, raw(f)).value_or(0);
      return 0;
    default:
      return 0;
  }
}

// Each integer type is range-checked before any byte is written, e.g. 300 into a Byte returns
// false. Unhandled types return false.
bool Record::set_number(const FieldDef& f, int64_t units) {
  switch (f.type) {
    case FieldType::Decimal:
      return pack_decimal(std::span(bytes_).subspan(f.offset, f.width), f.digits, units);
    case FieldType::Long:
      if (units < INT32_MIN || units > INT32_MAX) return false;
      set_long(f, int32_t(units));
      return true;
    case FieldType::Short: {
      if (units < INT16_MIN || units > INT16_MAX) return false;
      const int16_t v = int16_t(units);
      std::memcpy(bytes_.data() + f.offset, &v, 2);
      return true;
    }
    case FieldType::Byte:
      if (units < 0 || units > 255) return false;
      bytes_[f.offset] = uint8_t(units);
      return true;
    case FieldType::Picture: {
      auto pic = parse_numeric_picture(f.picture);
      if (!pic) return false;
      auto s = format_numeric(*pic, units);
      if (!s) return false;
      set_text(f, *s);
      return true;
    }
    default:
      return false;
  }
}

int32_t Record::get_long(const FieldDef& f) const {
  assert(f.type == FieldType::Long);
  int32_t v;
  std::memcpy(&v, bytes_.data() + f.offset, 4);
  return v;
}

void Record::set_long(const FieldDef& f, int32_t v) {
  assert(f.type == FieldType::Long);
  std::memcpy(bytes_.data() + f.offset, &v, 4);
}

}  // namespace brax
