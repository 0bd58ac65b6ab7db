#include "record/lookup.h"

#include <algorithm>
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

const std::string& OrderedLookup::key_of(std::string_view value) { return value_key(file_, key_, probe_, k_, value); }

// Whether the window holds every entry of key value `k` as the file stands.
bool OrderedLookup::covers(const std::string& k) const {
  if (mark_ == 0 || k < from_ || (!at_end_ && (window_.empty() || k > window_.back().value))) return false;
  return file_.change_mark() == mark_;
}

// GET by the key, the buffer cleared when nothing is found.
bool OrderedLookup::get(std::string_view value) {
  Record& rec = file_.rec;
  rec.clear();
  rec.set_text(*key_.parts[0], value);
  if (file_.get(key_).ok()) return true;
  rec.clear();
  return false;
}

bool OrderedLookup::find(std::string_view value) {
  if (failed_) return get(value);
  const std::string& k = key_of(value);
  if (!covers(k)) {
    if (!file_.key_entries(key_, k, kWindow, window_, mark_, at_end_).ok()) {
      failed_ = true;  // GET reports what is wrong, value by value
      return get(value);
    }
    from_ = k;
  }
  const auto it = std::lower_bound(window_.begin(), window_.end(), k,
                                   [](const File::KeyEntry& e, const std::string& v) { return e.value < v; });
  if (it == window_.end() || it->value != k) {
    file_.rec.clear();
    return false;
  }
  // Its record, which must still hold the value (a station may have
  // changed the file since): otherwise a search settles it.
  if (file_.get(int32_t(it->pos)).ok()) {
    got_.clear();
    if (encode_key(key_, file_.rec.bytes(), got_) && got_ == k) return true;
  }
  return get(value);
}

}  // namespace brax
