#include "record/keyfile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <thread>
#include <cerrno>
#include <cstring>

#include "record/crc32.h"
#include "record/format.h"
#include "record/shared_dir.h"

namespace brax {

using namespace fmt;

namespace {
constexpr uint32_t kMaxHeight = 24;


}  // namespace

KeyFile::~KeyFile() { close(); }

void KeyFile::close() {
  if (map_) ::munmap(map_, map_len_);
  map_ = nullptr;
  map_len_ = 0;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  damaged_ = false;
}

Status KeyFile::map(size_t bytes) {
  if (bytes == map_len_) return kOk;
  void* m;
  if (map_)
    m = ::mremap(map_, map_len_, bytes, MREMAP_MAYMOVE);
  else
    m = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
  if (m == MAP_FAILED) {
    if (map_) ::munmap(map_, map_len_);
    map_ = nullptr;
    map_len_ = 0;
    return errno_to_err(errno);
  }
  map_ = static_cast<uint8_t*>(m);
  map_len_ = bytes;
  return kOk;
}

void KeyFile::release_pages() {
  // The header page stays: every operation reads it.
  if (map_len_ > kPageSize) ::madvise(map_ + kPageSize, map_len_ - kPageSize, MADV_DONTNEED);
}

bool KeyFile::check_header(uint64_t layout_hash, const std::vector<uint32_t>& sizes) const {
  if (map_len_ < kPageSize) return false;
  const uint8_t* h = map_;
  if (std::memcmp(h, kKeyMagic, 8) != 0 || ld32(h + 8) != kVersion || ld32(h + 12) != kPageSize ||
      ld64(h + 16) != layout_hash || ld32(h + 40) != sizes.size())
    return false;
  if (kKeyTableOffset + 16 * sizes.size() > kPageSize) return false;
  uint32_t crc = crc32(h, 44);
  crc = crc32(h + kKeyTableOffset, 16 * sizes.size(), crc);
  if (crc != ld32(h + 56)) return false;
  const uint32_t pages = ld32(h + 32);
  if (pages == 0 || size_t(pages) * kPageSize > map_len_) return false;
  for (size_t k = 0; k < sizes.size(); ++k) {
    const uint8_t* row = h + kKeyTableOffset + 16 * k;
    if (ld32(row + 12) != sizes[k] || ld32(row) == 0 || ld32(row) >= pages || ld32(row + 4) == 0 ||
        ld32(row + 4) > kMaxHeight)
      return false;
  }
  return true;
}

Status KeyFile::open(const std::string& path, uint64_t layout_hash, const std::vector<uint32_t>& sizes) {
  close();
  fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd_ < 0) {
    const int e = errno;
    return e == ENOENT ? Status(kKeysMustBeRebuilt) : e == EISDIR ? Status(kKeyIsDirectory) : Status(errno_to_err(e));
  }
  struct stat st;
  if (::fstat(fd_, &st) != 0 || st.st_size < off_t(kPageSize) || st.st_size % kPageSize != 0) {
    close();
    return kKeysMustBeRebuilt;
  }
  if (Status s = map(size_t(st.st_size)); !s.ok()) {
    close();
    return s;
  }
  if (!check_header(layout_hash, sizes)) {
    close();
    return kKeysMustBeRebuilt;
  }
  entry_size_ = sizes;
  return kOk;
}

// ---- Header ----------------------------------------------------------------

uint64_t KeyFile::data_generation() const { return ld64(map_ + 24); }
uint64_t KeyFile::key_generation() const { return ld64(map_ + 48); }
bool KeyFile::dirty() const { return ld32(map_ + 44) != 0; }
uint32_t KeyFile::page_count() const { return ld32(map_ + 32); }
uint32_t KeyFile::entries(int key) const { return ld32(map_ + kKeyTableOffset + 16 * key + 8); }
uint32_t KeyFile::root(int key) const { return ld32(map_ + kKeyTableOffset + 16 * key); }
uint32_t KeyFile::height(int key) const { return ld32(map_ + kKeyTableOffset + 16 * key + 4); }

void KeyFile::set_root(int key, uint32_t r, uint32_t h) {
  st32(map_ + kKeyTableOffset + 16 * key, r);
  st32(map_ + kKeyTableOffset + 16 * key + 4, h);
}

void KeyFile::add_entries(int key, int delta) {
  uint8_t* p = map_ + kKeyTableOffset + 16 * key + 8;
  st32(p, uint32_t(int64_t(ld32(p)) + delta));
}

void KeyFile::update_crc() {
  uint32_t crc = crc32(map_, 44);
  crc = crc32(map_ + kKeyTableOffset, 16 * entry_size_.size(), crc);
  st32(map_ + 56, crc);
}

void KeyFile::set_dirty(bool d, uint64_t data_generation) {
  if (d) {
    st32(map_ + 44, 1);
    return;
  }
  st64(map_ + 24, data_generation);
  st64(map_ + 48, key_generation() + 1);
  update_crc();
  st32(map_ + 44, 0);
}

// ---- Group commit words ---------------------------------------------------------

// The header page's shared words (at kFlushesOffset) when the key table
// leaves them free. The mapping is page aligned, so each word is aligned
// for atomic operations.
uint8_t* KeyFile::shared_words() const {
  if (!map_ || map_len_ < kPageSize || kKeyTableOffset + 16 * entry_size_.size() > kFlushesOffset) return nullptr;
  return map_ + kFlushesOffset;
}

namespace {
std::atomic_ref<uint64_t> word64(uint8_t* words, uint32_t offset) {
  return std::atomic_ref<uint64_t>(*reinterpret_cast<uint64_t*>(words + (offset - kFlushesOffset)));
}
}  // namespace

void KeyFile::note_committed(uint64_t g) {
  if (uint8_t* w = shared_words()) word64(w, kCommittedOffset).store(g, std::memory_order_release);
}

uint64_t KeyFile::committed() const {
  uint8_t* w = shared_words();
  return w ? word64(w, kCommittedOffset).load(std::memory_order_acquire) : 0;
}

uint64_t KeyFile::synced() const {
  uint8_t* w = shared_words();
  return w ? word64(w, kSyncedOffset).load(std::memory_order_acquire) : 0;
}

void KeyFile::note_synced(uint64_t g) {
  uint8_t* w = shared_words();
  if (!w) return;
  auto a = word64(w, kSyncedOffset);
  uint64_t cur = a.load(std::memory_order_relaxed);
  while (cur < g && !a.compare_exchange_weak(cur, g, std::memory_order_release, std::memory_order_relaxed)) {
  }
}

uint32_t* KeyFile::flushes_word() const {
  uint8_t* w = shared_words();
  return w ? reinterpret_cast<uint32_t*>(w) : nullptr;
}

Status KeyFile::refresh() {
  const size_t need = size_t(page_count()) * kPageSize;
  if (need <= map_len_) return kOk;
  struct stat st;
  if (::fstat(fd_, &st) != 0) return errno_to_err(errno);
  if (size_t(st.st_size) < need) {
    damaged_ = true;
    return kKeysMustBeRebuilt;
  }
  return map(size_t(st.st_size));
}

// ---- Pages -------------------------------------------------------------------

uint8_t* KeyFile::page(uint32_t n) const {
  if (n == 0 || n >= page_count() || size_t(n + 1) * kPageSize > map_len_) return nullptr;
  return map_ + size_t(n) * kPageSize;
}

uint32_t KeyFile::leaf_cap(int key) const { return (kPageSize - kNodeHeader) / es(key); }
uint32_t KeyFile::branch_cap(int key) const { return (kPageSize - kNodeHeader) / (es(key) + 4); }

Status KeyFile::alloc_page(uint32_t& out) {
  const uint32_t head = ld32(map_ + 36);
  if (head != 0) {
    uint8_t* p = page(head);
    if (!p || p[0] != kFreePage) {
      damaged_ = true;
      return kKeysMustBeRebuilt;
    }
    st32(map_ + 36, ld32(p + 4));
    std::memset(p, 0, kPageSize);
    out = head;
    return kOk;
  }
  const uint32_t n = page_count();
  if (size_t(n + 1) * kPageSize > map_len_) {
    const size_t grow = std::max<size_t>(64, n / 4);
    const size_t bytes = (size_t(n) + grow) * kPageSize;
    if (::ftruncate(fd_, off_t(bytes)) != 0) return errno_to_err(errno);
    if (Status s = map(bytes); !s.ok()) return s;
  }
  st32(map_ + 32, n + 1);
  std::memset(map_ + size_t(n) * kPageSize, 0, kPageSize);
  out = n;
  return kOk;
}

void KeyFile::free_page(uint32_t n) {
  uint8_t* p = page(n);
  if (!p) return;
  std::memset(p, 0, kPageSize);
  p[0] = kFreePage;
  st32(p + 4, ld32(map_ + 36));
  st32(map_ + 36, n);
}

// ---- Search ------------------------------------------------------------------

// Index of the first entry of `leaf` that is >= e (or > e when `upper`).
uint32_t KeyFile::search_leaf(int key, uint32_t leaf, std::string_view e, bool upper) const {
  const uint8_t* p = page(leaf);
  const uint32_t n = ld16(p + 2), w = es(key);
  uint32_t lo = 0, hi = n;
  while (lo < hi) {
    const uint32_t mid = (lo + hi) / 2;
    const int c = std::memcmp(p + kNodeHeader + mid * w, e.data(), w);
    if (c < 0 || (upper && c == 0))
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

// Descends to the leaf where `e` belongs; records (branch page, child index)
// of each level in `path` when given. Returns 0 and marks damage on nonsense.
uint32_t KeyFile::find_leaf(int key, std::string_view e, std::vector<std::pair<uint32_t, uint32_t>>* path) {
  uint32_t n = root(key);
  const uint32_t h = height(key), w = es(key);
  for (uint32_t level = 1;; ++level) {
    const uint8_t* p = page(n);
    if (!p || level > h || level > kMaxHeight) break;
    const uint32_t count = ld16(p + 2);
    if (level == h) {
      if (p[0] != kLeaf || count > leaf_cap(key)) break;
      return n;
    }
    if (p[0] != kBranch || count > branch_cap(key)) break;
    // Child index = number of separators <= e (< e for a lower bound is the
    // same: entries are unique, and an equal separator starts its child).
    uint32_t lo = 0, hi = count;
    while (lo < hi) {
      const uint32_t mid = (lo + hi) / 2;
      const int c = std::memcmp(p + kNodeHeader + mid * (w + 4), e.data(), w);
      if (c < 0 || c == 0)
        lo = mid + 1;
      else
        hi = mid;
    }
    if (path) path->push_back({n, lo});
    n = lo == 0 ? ld32(p + 12) : ld32(p + kNodeHeader + (lo - 1) * (w + 4) + w);
  }
  damaged_ = true;
  return 0;
}

KeyFile::Pos KeyFile::bound(int key, std::string_view e, bool upper) {
  const uint32_t leaf = find_leaf(key, e, nullptr);
  if (!leaf) return {};
  const uint32_t i = search_leaf(key, leaf, e, upper);
  const uint8_t* p = page(leaf);
  const uint32_t n = ld16(p + 2);
  if (i < n) return {leaf, i};
  return after_leaf(key, leaf, n > 0 ? p + kNodeHeader + (n - 1) * es(key) : nullptr);
}

KeyFile::Pos KeyFile::lower_bound(int key, std::string_view e) { return bound(key, e, false); }
KeyFile::Pos KeyFile::upper_bound(int key, std::string_view e) { return bound(key, e, true); }

// A leaf page of tree `key` whose entry count fits the page, or nullptr
// (and the file marked damaged) for anything else.
const uint8_t* KeyFile::leaf(int key, uint32_t n) {
  const uint8_t* p = page(n);
  if (!p || p[0] != kLeaf || ld16(p + 2) > leaf_cap(key)) {
    damaged_ = true;
    return nullptr;
  }
  return p;
}

// Walks stay in key order: every step must reach an entry strictly beyond
// the one it left (`from`, null when there is none), and a neighbour leaf
// must link back. A link that points back into visited pages therefore
// stops the walk as damage instead of going round for ever, and no walk
// takes more steps than the tree has entries.

// The first entry of the first non-empty leaf after `leaf`.
KeyFile::Pos KeyFile::after_leaf(int key, uint32_t leaf_no, const uint8_t* from) {
  const uint8_t* cur = leaf(key, leaf_no);
  if (!cur) return {};
  const uint32_t w = es(key);
  uint32_t at = leaf_no, nx = ld32(cur + 8);
  for (uint32_t guard = 0; nx != 0; ++guard) {
    const uint8_t* q = leaf(key, nx);
    if (!q || guard >= page_count() || ld32(q + 4) != at) break;
    if (const uint32_t n = ld16(q + 2); n > 0) {
      if (from && std::memcmp(q + kNodeHeader, from, w) <= 0) break;
      return {nx, 0};
    }
    at = nx;
    nx = ld32(q + 8);
  }
  if (nx != 0) damaged_ = true;
  return {};
}

// The last entry of the last non-empty leaf before `leaf`.
KeyFile::Pos KeyFile::before_leaf(int key, uint32_t leaf_no, const uint8_t* from) {
  const uint8_t* cur = leaf(key, leaf_no);
  if (!cur) return {};
  const uint32_t w = es(key);
  uint32_t at = leaf_no, pv = ld32(cur + 4);
  for (uint32_t guard = 0; pv != 0; ++guard) {
    const uint8_t* q = leaf(key, pv);
    if (!q || guard >= page_count() || ld32(q + 8) != at) break;
    if (const uint32_t n = ld16(q + 2); n > 0) {
      if (from && std::memcmp(q + kNodeHeader + (n - 1) * w, from, w) >= 0) break;
      return {pv, n - 1};
    }
    at = pv;
    pv = ld32(q + 4);
  }
  if (pv != 0) damaged_ = true;
  return {};
}

KeyFile::Pos KeyFile::first(int key) {
  uint32_t n = root(key);
  for (uint32_t level = 1; level <= height(key) && level <= kMaxHeight; ++level) {
    const uint8_t* p = page(n);
    if (!p) break;
    if (level == height(key)) {
      if (!leaf(key, n)) return {};
      if (ld16(p + 2) > 0) return {n, 0};
      return after_leaf(key, n, nullptr);
    }
    if (p[0] != kBranch) break;
    n = ld32(p + 12);
  }
  damaged_ = true;
  return {};
}

KeyFile::Pos KeyFile::last(int key) {
  uint32_t n = root(key);
  const uint32_t w = es(key);
  for (uint32_t level = 1; level <= height(key) && level <= kMaxHeight; ++level) {
    const uint8_t* p = page(n);
    if (!p) break;
    const uint32_t count = ld16(p + 2);
    if (level == height(key)) {
      if (!leaf(key, n)) return {};
      if (count > 0) return {n, count - 1};
      return before_leaf(key, n, nullptr);
    }
    if (p[0] != kBranch || count > branch_cap(key)) break;
    n = count == 0 ? ld32(p + 12) : ld32(p + kNodeHeader + (count - 1) * (w + 4) + w);
  }
  damaged_ = true;
  return {};
}

KeyFile::Pos KeyFile::next(int key, Pos pos) {
  const uint8_t* p = leaf(key, pos.page);
  if (!p) return {};
  const uint32_t n = ld16(p + 2), w = es(key);
  if (pos.idx >= n) {
    damaged_ = true;
    return {};
  }
  const uint8_t* cur = p + kNodeHeader + pos.idx * w;
  if (pos.idx + 1 < n) {
    if (std::memcmp(cur + w, cur, w) <= 0) {
      damaged_ = true;
      return {};
    }
    return {pos.page, pos.idx + 1};
  }
  return after_leaf(key, pos.page, cur);
}

KeyFile::Pos KeyFile::prev(int key, Pos pos) {
  const uint8_t* p = leaf(key, pos.page);
  if (!p) return {};
  const uint32_t n = ld16(p + 2), w = es(key);
  // `pos` may stand one past the last entry (a bound that fell off the end
  // of its leaf is never returned, but a caller's position may be stale).
  if (pos.idx > n) {
    damaged_ = true;
    return {};
  }
  const uint8_t* cur = pos.idx < n ? p + kNodeHeader + pos.idx * w : nullptr;
  if (pos.idx > 0) {
    const uint8_t* before = p + kNodeHeader + (pos.idx - 1) * w;
    if (cur && std::memcmp(before, cur, w) >= 0) {
      damaged_ = true;
      return {};
    }
    return {pos.page, pos.idx - 1};
  }
  return before_leaf(key, pos.page, cur);
}

std::string_view KeyFile::entry(int key, Pos pos) {
  static const char zeros[kPageSize] = {};
  const uint32_t w = es(key);
  const uint8_t* p = leaf(key, pos.page);
  if (!p || pos.idx >= ld16(p + 2)) {
    // Callers only hold positions this file gave them; anything else is a
    // damaged tree, read as an entry of zeros rather than past the page.
    damaged_ = true;
    return {zeros, w};
  }
  return {reinterpret_cast<const char*>(p + kNodeHeader + pos.idx * w), w};
}

// ---- Changes -----------------------------------------------------------------

Status KeyFile::insert(int key, std::string_view e) {
  const uint32_t w = es(key);
  std::vector<std::pair<uint32_t, uint32_t>> path;
  const uint32_t leaf = find_leaf(key, e, &path);
  if (!leaf) return kKeysMustBeRebuilt;
  uint32_t i = search_leaf(key, leaf, e, false);
  {
    uint8_t* p = page(leaf);
    const uint32_t n = ld16(p + 2);
    if (i < n && std::memcmp(p + kNodeHeader + i * w, e.data(), w) == 0) return kOk;
    if (n < leaf_cap(key)) {
      uint8_t* at = p + kNodeHeader + i * w;
      std::memmove(at + w, at, (n - i) * w);
      std::memcpy(at, e.data(), w);
      st16(p + 2, uint16_t(n + 1));
      add_entries(key, 1);
      return kOk;
    }
  }
  // Split the leaf: the upper half moves to a new right sibling.
  uint32_t right;
  if (Status s = alloc_page(right); !s.ok()) return s;
  uint8_t* lp = page(leaf);
  uint8_t* rp = page(right);
  const uint32_t n = ld16(lp + 2);
  const uint32_t keep = (n + 1) / 2;
  {
    // Build the n+1 entries in a scratch buffer, then distribute.
    std::string all(reinterpret_cast<const char*>(lp + kNodeHeader), n * w);
    all.insert(i * w, e.data(), w);
    rp[0] = kLeaf;
    std::memcpy(lp + kNodeHeader, all.data(), keep * w);
    st16(lp + 2, uint16_t(keep));
    std::memcpy(rp + kNodeHeader, all.data() + keep * w, (n + 1 - keep) * w);
    st16(rp + 2, uint16_t(n + 1 - keep));
    const uint32_t old_next = ld32(lp + 8);
    st32(rp + 4, leaf);
    st32(rp + 8, old_next);
    st32(lp + 8, right);
    if (old_next) {
      uint8_t* np = page(old_next);
      if (!np || np[0] != kLeaf) {
        damaged_ = true;
        return kKeysMustBeRebuilt;
      }
      st32(np + 4, right);
    }
  }
  add_entries(key, 1);
  std::string sep(reinterpret_cast<const char*>(page(right) + kNodeHeader), w);
  uint32_t child = right;
  // Insert (sep, child) into the parents, splitting them as needed.
  while (!path.empty()) {
    auto [bp, ci] = path.back();
    path.pop_back();
    uint8_t* p = page(bp);
    const uint32_t cnt = ld16(p + 2), pw = w + 4;
    if (cnt < branch_cap(key)) {
      uint8_t* at = p + kNodeHeader + ci * pw;
      std::memmove(at + pw, at, (cnt - ci) * pw);
      std::memcpy(at, sep.data(), w);
      st32(at + w, child);
      st16(p + 2, uint16_t(cnt + 1));
      return kOk;
    }
    uint32_t nb;
    if (Status s = alloc_page(nb); !s.ok()) return s;
    p = page(bp);
    uint8_t* q = page(nb);
    std::string pairs(reinterpret_cast<const char*>(p + kNodeHeader), cnt * pw);
    std::string ins = sep;
    ins.append(reinterpret_cast<const char*>(&child), 4);
    pairs.insert(ci * pw, ins);
    const uint32_t total = cnt + 1, mid = total / 2;
    // Left keeps pairs [0, mid); pair mid moves up; right gets the rest.
    std::memcpy(p + kNodeHeader, pairs.data(), mid * pw);
    st16(p + 2, uint16_t(mid));
    q[0] = kBranch;
    std::memcpy(q + 12, pairs.data() + mid * pw + w, 4);
    std::memcpy(q + kNodeHeader, pairs.data() + (mid + 1) * pw, (total - mid - 1) * pw);
    st16(q + 2, uint16_t(total - mid - 1));
    sep.assign(pairs.data() + mid * pw, w);
    child = nb;
  }
  // The root split: a new root above it.
  uint32_t nr;
  if (Status s = alloc_page(nr); !s.ok()) return s;
  uint8_t* r = page(nr);
  r[0] = kBranch;
  st32(r + 12, root(key));
  std::memcpy(r + kNodeHeader, sep.data(), w);
  st32(r + kNodeHeader + w, child);
  st16(r + 2, 1);
  set_root(key, nr, height(key) + 1);
  return kOk;
}

// Removes child path[level].second from branch path[level].first, freeing
// branches that lose their last child.
void KeyFile::remove_child(int key, std::vector<std::pair<uint32_t, uint32_t>>& path, size_t level) {
  const uint32_t w = es(key), pw = w + 4;
  auto [bp, ci] = path[level];
  uint8_t* p = page(bp);
  const uint32_t cnt = ld16(p + 2);
  if (cnt == 0) {
    // Its only child is gone: the branch goes too.
    if (level == 0) {
      // The root: start over with an empty leaf.
      std::memset(p, 0, kPageSize);
      p[0] = kLeaf;
      set_root(key, bp, 1);
      return;
    }
    free_page(bp);
    remove_child(key, path, level - 1);
    return;
  }
  if (ci == 0) {
    std::memcpy(p + 12, p + kNodeHeader + w, 4);
    std::memmove(p + kNodeHeader, p + kNodeHeader + pw, (cnt - 1) * pw);
  } else {
    uint8_t* at = p + kNodeHeader + (ci - 1) * pw;
    std::memmove(at, at + pw, (cnt - ci) * pw);
  }
  st16(p + 2, uint16_t(cnt - 1));
}

Status KeyFile::erase(int key, std::string_view e) {
  const uint32_t w = es(key);
  std::vector<std::pair<uint32_t, uint32_t>> path;
  const uint32_t leaf = find_leaf(key, e, &path);
  if (!leaf) return kKeysMustBeRebuilt;
  const uint32_t i = search_leaf(key, leaf, e, false);
  uint8_t* p = page(leaf);
  const uint32_t n = ld16(p + 2);
  if (i >= n || std::memcmp(p + kNodeHeader + i * w, e.data(), w) != 0) {
    damaged_ = true;
    return kKeysMustBeRebuilt;
  }
  uint8_t* at = p + kNodeHeader + i * w;
  std::memmove(at, at + w, (n - i - 1) * w);
  st16(p + 2, uint16_t(n - 1));
  add_entries(key, -1);
  if (n - 1 > 0 || path.empty()) return kOk;
  // The leaf is empty: unlink it from its siblings and its parent.
  const uint32_t pv = ld32(p + 4), nx = ld32(p + 8);
  if (pv) {
    if (uint8_t* q = page(pv); q && q[0] == kLeaf) st32(q + 8, nx);
    else damaged_ = true;
  }
  if (nx) {
    if (uint8_t* q = page(nx); q && q[0] == kLeaf) st32(q + 4, pv);
    else damaged_ = true;
  }
  free_page(leaf);
  remove_child(key, path, path.size() - 1);
  // Collapse a root branch that is left with a single child.
  for (;;) {
    uint8_t* r = page(root(key));
    if (!r || r[0] != kBranch || ld16(r + 2) != 0) break;
    const uint32_t only = ld32(r + 12), old = root(key);
    set_root(key, only, height(key) - 1);
    free_page(old);
  }
  return kOk;
}

// ---- Bulk build ----------------------------------------------------------------

namespace {

// Where one key's tree goes in a built file, and its shape: leaves filled to
// about 90% (so the first inserts after a build do not split every leaf),
// then each branch level above them, all pages of the key in one run.
struct TreePlan {
  uint32_t w = 0;                 // entry size
  uint64_t n = 0;                 // entries
  uint32_t lfill = 0, bfill = 0;  // entries per leaf, separators per branch
  std::vector<uint32_t> size;     // pages per level, leaves first
  std::vector<uint32_t> start;    // first page of each level
  uint32_t pages() const {
    uint32_t t = 0;
    for (uint32_t x : size) t += x;
    return t;
  }
  uint32_t root() const { return start.back(); }
  uint32_t height() const { return uint32_t(size.size()); }

  TreePlan(uint32_t entry_size, uint64_t entries, uint32_t first_page) : w(entry_size), n(entries) {
    const uint32_t lcap = (kPageSize - kNodeHeader) / w, bcap = (kPageSize - kNodeHeader) / (w + 4);
    lfill = std::max<uint32_t>(1, lcap * 9 / 10);
    bfill = std::max<uint32_t>(2, bcap * 9 / 10);
    size.push_back(uint32_t(std::max<uint64_t>(1, (n + lfill - 1) / lfill)));
    while (size.back() > 1) size.push_back((size.back() + bfill) / (bfill + 1));
    uint32_t p = first_page;
    for (uint32_t x : size) start.push_back(p), p += x;
  }
};

// Writes one key's tree from its entries in order: leaves through a buffer
// of consecutive pages, one page in progress per branch level.
class TreeWriter {
 public:
  TreeWriter(int fd, const TreePlan& plan) : fd_(fd), plan_(plan) {
    levels_.resize(plan.height());
    for (Level& l : levels_) l.page.assign(kPageSize, 0);
  }

  Status add(std::string_view e) {
    if (got_ >= plan_.n || e.size() != plan_.w) return kIoError;
    Level& leaf = levels_[0];
    if (leaf.count == 0) start_leaf(e);
    std::memcpy(leaf.page.data() + kNodeHeader + leaf.count * plan_.w, e.data(), plan_.w);
    ++leaf.count;
    ++got_;
    if (leaf.count == plan_.lfill || got_ == plan_.n) return end_leaf();
    return kOk;
  }

  // After the last entry: the empty tree's single leaf, the buffered leaves.
  Status finish() {
    if (got_ != plan_.n) return kIoError;
    if (plan_.n == 0) {
      start_leaf({});
      if (Status s = end_leaf(); !s.ok()) return s;
    }
    return flush_leaves();
  }

 private:
  struct Level {
    std::vector<uint8_t> page;  // the node in progress
    uint32_t count = 0;         // leaf: entries; branch: children
    uint32_t index = 0;         // nodes of this level finished so far
    std::string first;          // the first entry under the node in progress
  };

  void start_leaf(std::string_view e) {
    Level& leaf = levels_[0];
    std::memset(leaf.page.data(), 0, kPageSize);
    leaf.page[0] = kLeaf;
    leaf.first.assign(e);
  }

  Status end_leaf() {
    Level& leaf = levels_[0];
    const uint32_t pg = plan_.start[0] + leaf.index;
    uint8_t* p = leaf.page.data();
    st16(p + 2, uint16_t(leaf.count));
    st32(p + 4, leaf.index > 0 ? pg - 1 : 0);
    st32(p + 8, leaf.index + 1 < plan_.size[0] ? pg + 1 : 0);
    if (leaves_.empty()) leaves_first_ = pg;
    leaves_.insert(leaves_.end(), p, p + kPageSize);
    if (leaves_.size() >= 64 * kPageSize)
      if (Status s = flush_leaves(); !s.ok()) return s;
    ++leaf.index;
    leaf.count = 0;
    if (plan_.height() > 1) return push(1, pg, leaf.first);
    return kOk;
  }

  Status flush_leaves() {
    if (leaves_.empty()) return kOk;
    Status s = write_all(fd_, leaves_.data(), leaves_.size(), long(leaves_first_) * kPageSize);
    leaves_.clear();
    return s;
  }

  // Adds child page `child`, whose subtree starts with entry `first`, to the
  // node in progress at level `l`.
  Status push(size_t l, uint32_t child, const std::string& first) {
    Level& lv = levels_[l];
    uint8_t* p = lv.page.data();
    if (lv.count == 0) {
      std::memset(p, 0, kPageSize);
      p[0] = kBranch;
      st32(p + 12, child);
      lv.first = first;
    } else {
      uint8_t* at = p + kNodeHeader + (lv.count - 1) * (plan_.w + 4);
      std::memcpy(at, first.data(), plan_.w);
      st32(at + plan_.w, child);
    }
    ++lv.count;
    ++pushed_[l];
    if (lv.count < plan_.bfill + 1 && pushed_[l] < plan_.size[l - 1]) return kOk;
    st16(p + 2, uint16_t(lv.count - 1));
    const uint32_t pg = plan_.start[l] + lv.index;
    if (Status s = write_all(fd_, p, kPageSize, long(pg) * kPageSize); !s.ok()) return s;
    ++lv.index;
    lv.count = 0;
    if (l + 1 < levels_.size()) return push(l + 1, pg, lv.first);
    return kOk;
  }

  int fd_;
  const TreePlan& plan_;
  std::vector<Level> levels_;        // [0] the leaf in progress, then branches
  std::vector<uint8_t> leaves_;      // finished leaves not yet written
  uint32_t leaves_first_ = 0;        // page of the first of them
  uint64_t got_ = 0;                 // entries added
  std::array<uint32_t, 64> pushed_{};  // children pushed per level
};

}  // namespace

Status KeyFile::build(const std::string& path, uint64_t layout_hash, uint64_t data_generation,
                      const std::vector<uint32_t>& sizes, const std::vector<std::string>& sorted) {
  std::vector<uint64_t> counts;
  for (size_t k = 0; k < sizes.size(); ++k) counts.push_back(sorted[k].size() / sizes[k]);
  return build(path, layout_hash, data_generation, sizes, counts, [&](int k, const Sink& sink) -> Status {
    const std::string& f = sorted[size_t(k)];
    const uint32_t w = sizes[size_t(k)];
    for (size_t i = 0; i + w <= f.size(); i += w)
      if (Status s = sink(std::string_view(f).substr(i, w)); !s.ok()) return s;
    return kOk;
  });
}

Status KeyFile::build(const std::string& path, uint64_t layout_hash, uint64_t data_generation,
                      const std::vector<uint32_t>& sizes, const std::vector<uint64_t>& counts, const Feed& feed) {
  std::vector<TreePlan> plans;
  uint32_t next_page = 1;
  for (size_t k = 0; k < sizes.size(); ++k) {
    plans.emplace_back(sizes[k], counts[k], next_page);
    if (plans.back().height() > kMaxHeight || uint64_t(next_page) + plans.back().pages() >= 0xFFFFFFF0u)
      return kDiskFull;
    next_page += plans.back().pages();
  }
  const uint32_t pages = next_page;

  if (fd_ < 0) {
    fd_ = open_station_file(path, O_RDWR);
    if (fd_ < 0) return errno == EISDIR ? Status(kKeyIsDirectory) : Status(errno_to_err(errno));
  }
  // Mark the old trees dirty while they are overwritten, so a crash in the
  // middle leaves a file that asks to be rebuilt again.
  if (map_ && map_len_ >= kPageSize) st32(map_ + 44, 1);
  const uint64_t old_kgen = map_ && map_len_ >= kPageSize ? key_generation() : 0;
  struct stat st;
  if (::fstat(fd_, &st) != 0) return errno_to_err(errno);
  const size_t bytes = std::max<size_t>(size_t(pages) * kPageSize, size_t(st.st_size) / kPageSize * kPageSize);
  if (size_t(st.st_size) != bytes && ::ftruncate(fd_, off_t(bytes)) != 0) return errno_to_err(errno);

  // The trees, two keys at a time.
  std::vector<Status> result(sizes.size());
  std::atomic<size_t> next{0};
  std::atomic<bool> failed{false};
  auto work = [&] {
    for (size_t k; !failed && (k = next.fetch_add(1)) < sizes.size();) {
      TreeWriter tw(fd_, plans[k]);
      Status s = feed(int(k), [&](std::string_view e) -> Status {
        if (failed) return kIoError;
        return tw.add(e);
      });
      if (s.ok()) s = tw.finish();
      result[k] = s;
      if (!s.ok()) failed = true;
    }
  };
  {
    std::thread helper(work);
    work();
    helper.join();
  }
  for (const Status& s : result)
    if (!s.ok()) return s;

  // The header page last.
  std::vector<uint8_t> hd(kPageSize, 0);
  uint8_t* h = hd.data();
  std::memcpy(h, kKeyMagic, 8);
  st32(h + 8, kVersion);
  st32(h + 12, kPageSize);
  st64(h + 16, layout_hash);
  st64(h + 24, data_generation);
  st32(h + 32, pages);
  st32(h + 40, uint32_t(sizes.size()));
  for (size_t k = 0; k < sizes.size(); ++k) {
    uint8_t* row = h + kKeyTableOffset + 16 * k;
    st32(row, plans[k].root());
    st32(row + 4, plans[k].height());
    st32(row + 8, uint32_t(counts[k]));
    st32(row + 12, sizes[k]);
  }
  // A reader that cached a position in the old trees must see a new key
  // generation: continue from the old file's count when there is one.
  st64(h + 48, old_kgen + 1);
  uint32_t crc = crc32(h, 44);
  crc = crc32(h + kKeyTableOffset, 16 * sizes.size(), crc);
  st32(h + 56, crc);
  if (Status s = write_all(fd_, h, kPageSize, 0); !s.ok()) return s;
  if (Status s = map(bytes); !s.ok()) return s;
  entry_size_ = sizes;
  damaged_ = false;
  return kOk;
}

Status KeyFile::sync() {
  if (fd_ >= 0 && ::fdatasync(fd_) != 0) return errno_to_err(errno);
  return kOk;
}

Status KeyFile::walk(int key, const Sink& out) {
  for (Pos p = first(key); p.valid(); p = next(key, p))
    if (Status s = out(entry(key, p)); !s.ok()) return s;
  return damaged_ ? kKeysMustBeRebuilt : kOk;
}

// ---- Verification ----------------------------------------------------------------

// Checks the subtree of page `n` at `level` (1 = the root) against the range
// [lo, hi) its parent gives it (null: open): a branch's separators in order
// and within the range, each child within its separators, a leaf's first
// and last entry within the range (its order is the walk's to check).
// Appends the leaves that hold entries, in order, to `leaves`. False at the
// first fault, or after visiting `budget` pages (a page reached twice).
bool KeyFile::ranges_sound(int key, uint32_t n, uint32_t level, const uint8_t* lo, const uint8_t* hi,
                           std::vector<uint32_t>& leaves, uint64_t& budget) {
  if (budget == 0) return false;
  --budget;
  const uint8_t* p = page(n);
  const uint32_t w = es(key), h = height(key);
  if (!p || level > h || level > kMaxHeight) return false;
  const uint32_t count = ld16(p + 2);
  auto at_least_lo = [&](const uint8_t* e) { return !lo || std::memcmp(lo, e, w) <= 0; };
  if (level == h) {
    if (p[0] != kLeaf || count > leaf_cap(key)) return false;
    if (count == 0) return true;
    const uint8_t* last = p + kNodeHeader + (count - 1) * w;
    if (!at_least_lo(p + kNodeHeader) || (hi && std::memcmp(last, hi, w) >= 0)) return false;
    leaves.push_back(n);
    return true;
  }
  if (p[0] != kBranch || count > branch_cap(key)) return false;
  const uint8_t* from = lo;
  for (uint32_t i = 0; i <= count; ++i) {
    const uint8_t* to = i < count ? p + kNodeHeader + i * (w + 4) : hi;
    if (i < count && (!at_least_lo(to) || (from && std::memcmp(from, to, w) > 0) || (hi && std::memcmp(to, hi, w) > 0)))
      return false;
    const uint32_t child = i == 0 ? ld32(p + 12) : ld32(p + kNodeHeader + (i - 1) * (w + 4) + w);
    if (!ranges_sound(key, child, level + 1, from, to, leaves, budget)) return false;
    from = to;
  }
  return true;
}

void KeyFile::verify(std::vector<std::string>& problems) {
  for (size_t k = 0; k < entry_size_.size(); ++k) {
    const int key = int(k);
    const uint32_t w = es(key);
    uint32_t count = 0;
    std::string prev_e;
    uint32_t prev_page = 0;
    std::vector<uint32_t> walk_leaves;  // leaves holding entries, in the walk's order
    Pos p = first(key);
    for (uint32_t guard = 0; p.valid() && guard <= entries(key); ++guard) {
      std::string_view e = entry(key, p);
      if (count > 0 && std::memcmp(prev_e.data(), e.data(), w) >= 0)
        problems.push_back("key " + std::to_string(k + 1) + ": entries out of order");
      if (p.page != prev_page) {
        walk_leaves.push_back(p.page);
        const uint8_t* pg = page(p.page);
        if (prev_page != 0 && ld32(pg + 4) != prev_page)
          problems.push_back("key " + std::to_string(k + 1) + ": broken leaf links");
        prev_page = p.page;
      }
      prev_e.assign(e);
      ++count;
      p = next(key, p);
    }
    if (count != entries(key))
      problems.push_back("key " + std::to_string(k + 1) + ": " + std::to_string(count) + " entries found, header says " +
                         std::to_string(entries(key)));
    // Every entry must be found again by searching for it: from the root,
    // each node's entries lie within the range its parent's separators
    // give it, and the tree's leaves are the walk's, in the same order.
    std::vector<uint32_t> tree_leaves;
    uint64_t budget = page_count();
    if (!ranges_sound(key, root(key), 1, nullptr, nullptr, tree_leaves, budget) || tree_leaves != walk_leaves)
      problems.push_back("key " + std::to_string(k + 1) + ": an entry cannot be found by search");
  }
  if (damaged_) problems.push_back("key file structure damaged");
}

}  // namespace brax
