#include "record/lookup.h"

#include <cassert>

#include "record/keycode.h"

namespace brax {

namespace {

// `value` as key `key` of `file` holds it ("Smith" is "SMITH"), into `out`:
// encoded from `probe`, a blank record of the file with only the key's
// field set.
const std::string& value_key(File& file, const KeyDef& key, std::optional<Record>& probe, std::string& out,
                             std::string_view value) {
  if (!probe) {
    probe.emplace(file.rec);
    probe->clear();
  }
  probe->set_text(*key.parts[0], value);
  out.clear();
  encode_key(key, probe->bytes(), out);
  return out;
}

}  // namespace

KeyedLookup::KeyedLookup(File& file, const KeyDef& key, size_t capacity)
    : file_(file), key_(key), capacity_(capacity) {
  assert(key.parts.size() == 1);
}

// Every record by its key value, the first in position order of each value
// (the one GET finds), when the file stands still while it is read.
void KeyedLookup::read_whole() {
  tried_whole_ = true;
  const uint64_t mark = file_.change_mark();
  if (mark == 0 || file_.records() > capacity_ / 2) return;
  std::unordered_map<std::string, std::optional<Record>> all;
  Record r(file_.rec);
  std::string k;
  const bool read = file_.scan([&](uint32_t, std::span<const uint8_t> bytes, const std::string& memo) {
                      std::copy(bytes.begin(), bytes.end(), r.bytes().begin());
                      r.memo() = memo;
                      k.clear();
                      if (encode_key(key_, r.bytes(), k) && !all.contains(k)) all.emplace(k, r);
                      return all.size() <= capacity_ / 2;
                    }).ok();
  ++reads_;
  if (!read || all.size() > capacity_ / 2 || file_.change_mark() != mark) return;
  seen_ = std::move(all);
  whole_mark_ = mark;
}

const std::string& KeyedLookup::key_of(std::string_view value) { return value_key(file_, key_, probe_, k_, value); }

bool KeyedLookup::find(std::string_view value) {
  Record& rec = file_.rec;
  if (!tried_whole_) read_whole();
  const std::string& k = key_of(value);
  if (auto it = seen_.find(k); it != seen_.end()) {
    if (!it->second) {
      rec.clear();
      return false;
    }
    rec = *it->second;
    return true;
  }
  if (whole_mark_ != 0) {
    if (file_.change_mark() == whole_mark_) {  // not in the file
      rec.clear();
      return false;
    }
    whole_mark_ = 0;  // changed since: values not met are read again
  }
  if (seen_.size() >= capacity_) seen_.clear();
  ++reads_;
  rec.clear();
  rec.set_text(*key_.parts[0], value);
  if (file_.get(key_).ok()) {
    seen_.emplace(k, rec);
    return true;
  }
  rec.clear();
  seen_.emplace(k, std::nullopt);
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

const std::string& OrderedLookup::key_of(std::string_view value) { return value_key(file_, key_, probe_, k_, value); }

bool OrderedLookup::find(std::string_view value) {
  Record& rec = file_.rec;
  const std::string& k = key_of(value);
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
