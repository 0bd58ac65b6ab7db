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

OrderedLookup::OrderedLookup(File& file, const KeyDef& key) : file_(file), key_(key) {
  assert(key.parts.size() == 1);
}

// Puts the walk on the first record whose key value is `k` or greater.
void OrderedLookup::seek(std::string_view value, const std::string& k) {
  file_.rec.clear();
  file_.rec.set_text(*key_.parts[0], value);
  at_end_ = false;
  if (!file_.set_from(key_).ok()) {
    failed_ = true;
    return;
  }
  walking_ = true;
  gap_ = k;
  at_first_ = true;
  step();
}

// NEXT in the key.
void OrderedLookup::step() {
  const Status s = file_.next();
  if (!s.ok()) {
    at_end_ = true;
    // A read that fails short of the end is for GET to report, value by
    // value, as without the walk.
    if (s != kRecordNotAvailable) failed_ = true;
    return;
  }
  if (!current_) current_.emplace(file_.rec);
  else *current_ = file_.rec;
  at_.clear();
  encode_key(key_, file_.rec.bytes(), at_);
}

bool OrderedLookup::find(std::string_view value) {
  Record& rec = file_.rec;
  rec.clear();
  rec.set_text(*key_.parts[0], value);
  std::string k;  // the value as the key holds it
  encode_key(key_, rec.bytes(), k);
  if (!failed_) {
    if (!walking_ || k < gap_ || (!at_end_ && k == at_ && !at_first_)) seek(value, k);
    // A few records on is a walk; further, a search.
    constexpr int kSteps = 32;
    for (int n = 0; !failed_ && !at_end_ && at_ < k; ++n) {
      if (n == kSteps) {
        seek(value, k);
        break;
      }
      gap_ = at_ + '\0';  // no key lies between the record left and the next
      const std::string left = at_;
      step();
      at_first_ = at_end_ || at_ != left;
    }
    if (!failed_) {
      // Found: the first record of the value. Not found: the value lies
      // in the gap, where no record is.
      if (!at_end_ && at_ == k) {
        rec = *current_;
        return true;
      }
      rec.clear();
      return false;
    }
  }
  rec.clear();
  rec.set_text(*key_.parts[0], value);
  if (file_.get(key_).ok()) return true;
  rec.clear();
  return false;
}

}  // namespace brax
