#include "record/lookup.h"

#include <cassert>

#include "record/keycode.h"

namespace brax {

KeyedLookup::KeyedLookup(File& file, const KeyDef& key, size_t capacity)
    : file_(file), key_(key), capacity_(capacity) {
  assert(key.parts.size() == 1);
}

bool KeyedLookup::find(std::string_view value) {
  Record& rec = file_.rec;
  rec.clear();
  rec.set_text(*key_.parts[0], value);
  std::string k;  // the value as the key holds it ("Smith" is "SMITH")
  encode_key(key_, rec.bytes(), k);
  if (auto it = seen_.find(k); it != seen_.end()) {
    if (!it->second) {
      rec.clear();
      return false;
    }
    rec = *it->second;
    return true;
  }
  if (seen_.size() >= capacity_) seen_.clear();
  ++reads_;
  if (file_.get(key_).ok()) {
    seen_.emplace(std::move(k), rec);
    return true;
  }
  rec.clear();
  seen_.emplace(std::move(k), std::nullopt);
  return false;
}

}  // namespace brax
