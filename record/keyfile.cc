#include "record/keyfile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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
    return e == ENOENT ? Status(kKeysMustBeRebuilt) : Status(errno_to_err(e));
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
  if (i < ld16(page(leaf) + 2)) return {leaf, i};
  return after_leaf(leaf);
}

KeyFile::Pos KeyFile::lower_bound(int key, std::string_view e) { return bound(key, e, false); }
KeyFile::Pos KeyFile::upper_bound(int key, std::string_view e) { return bound(key, e, true); }

// The first entry of the first non-empty leaf after `leaf`.
KeyFile::Pos KeyFile::after_leaf(uint32_t leaf) {
  uint32_t nx = ld32(page(leaf) + 8);
  for (uint32_t guard = 0; nx != 0 && guard < page_count(); ++guard) {
    const uint8_t* q = page(nx);
    if (!q || q[0] != kLeaf) break;
    if (ld16(q + 2) > 0) return {nx, 0};
    nx = ld32(q + 8);
  }
  if (nx != 0) damaged_ = true;
  return {};
}

// The last entry of the last non-empty leaf before `leaf`.
KeyFile::Pos KeyFile::before_leaf(uint32_t leaf) {
  uint32_t pv = ld32(page(leaf) + 4);
  for (uint32_t guard = 0; pv != 0 && guard < page_count(); ++guard) {
    const uint8_t* q = page(pv);
    if (!q || q[0] != kLeaf) break;
    if (ld16(q + 2) > 0) return {pv, uint32_t(ld16(q + 2)) - 1};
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
      if (p[0] != kLeaf) break;
      if (ld16(p + 2) > 0) return {n, 0};
      return after_leaf(n);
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
      if (p[0] != kLeaf) break;
      if (count > 0) return {n, count - 1};
      return before_leaf(n);
    }
    if (p[0] != kBranch || count > branch_cap(key)) break;
    n = count == 0 ? ld32(p + 12) : ld32(p + kNodeHeader + (count - 1) * (w + 4) + w);
  }
  damaged_ = true;
  return {};
}

KeyFile::Pos KeyFile::next(Pos pos) {
  const uint8_t* p = page(pos.page);
  if (!p || p[0] != kLeaf) {
    damaged_ = true;
    return {};
  }
  if (pos.idx + 1 < ld16(p + 2)) return {pos.page, pos.idx + 1};
  return after_leaf(pos.page);
}

KeyFile::Pos KeyFile::prev(Pos pos) {
  const uint8_t* p = page(pos.page);
  if (!p || p[0] != kLeaf) {
    damaged_ = true;
    return {};
  }
  if (pos.idx > 0 && pos.idx <= ld16(p + 2)) return {pos.page, pos.idx - 1};
  return before_leaf(pos.page);
}

std::string_view KeyFile::entry(int key, Pos pos) const {
  const uint8_t* p = page(pos.page);
  const uint32_t w = es(key);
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
      if (!np) {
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
    if (uint8_t* q = page(pv)) st32(q + 8, nx);
  }
  if (nx) {
    if (uint8_t* q = page(nx)) st32(q + 4, pv);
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

Status KeyFile::build(const std::string& path, uint64_t layout_hash, uint64_t data_generation,
                      const std::vector<uint32_t>& sizes, const std::vector<std::string>& sorted) {
  // Lay out every tree in memory: leaves filled to about 90% so the first
  // inserts after a build do not split every leaf, then the branch levels.
  std::vector<uint8_t> img(kPageSize, 0);
  auto new_page = [&]() {
    img.resize(img.size() + kPageSize, 0);
    return uint32_t(img.size() / kPageSize - 1);
  };
  std::vector<uint8_t> table(16 * sizes.size(), 0);
  for (size_t k = 0; k < sizes.size(); ++k) {
    const uint32_t w = sizes[k];
    const uint32_t n = uint32_t(sorted[k].size() / w);
    const uint32_t lcap = (kPageSize - kNodeHeader) / w, bcap = (kPageSize - kNodeHeader) / (w + 4);
    const uint32_t lfill = std::max<uint32_t>(1, lcap * 9 / 10), bfill = std::max<uint32_t>(2, bcap * 9 / 10);
    // level: (page, first entry) of each node
    std::vector<std::pair<uint32_t, uint32_t>> level;
    uint32_t prev_leaf = 0;
    for (uint32_t i = 0; i < n || level.empty(); i += lfill) {
      const uint32_t pg = new_page();
      const uint32_t cnt = std::min(lfill, n - i);
      uint8_t* p = img.data() + size_t(pg) * kPageSize;
      p[0] = kLeaf;
      st16(p + 2, uint16_t(cnt));
      st32(p + 4, prev_leaf);
      if (prev_leaf) st32(img.data() + size_t(prev_leaf) * kPageSize + 8, pg);
      std::memcpy(p + kNodeHeader, sorted[k].data() + size_t(i) * w, size_t(cnt) * w);
      level.push_back({pg, i});
      prev_leaf = pg;
      if (n == 0) break;
    }
    uint32_t h = 1;
    while (level.size() > 1) {
      std::vector<std::pair<uint32_t, uint32_t>> up;
      for (size_t i = 0; i < level.size(); i += bfill + 1) {
        const size_t take = std::min<size_t>(bfill + 1, level.size() - i);
        const uint32_t pg = new_page();
        uint8_t* p = img.data() + size_t(pg) * kPageSize;
        p[0] = kBranch;
        st32(p + 12, level[i].first);
        for (size_t j = 1; j < take; ++j) {
          uint8_t* at = p + kNodeHeader + (j - 1) * (w + 4);
          std::memcpy(at, sorted[k].data() + size_t(level[i + j].second) * w, w);
          st32(at + w, level[i + j].first);
        }
        st16(p + 2, uint16_t(take - 1));
        up.push_back({pg, level[i].second});
      }
      level.swap(up);
      ++h;
    }
    st32(table.data() + 16 * k, level[0].first);
    st32(table.data() + 16 * k + 4, h);
    st32(table.data() + 16 * k + 8, n);
    st32(table.data() + 16 * k + 12, w);
  }
  uint8_t* hd = img.data();
  std::memcpy(hd, kKeyMagic, 8);
  st32(hd + 8, kVersion);
  st32(hd + 12, kPageSize);
  st64(hd + 16, layout_hash);
  st64(hd + 24, data_generation);
  st32(hd + 32, uint32_t(img.size() / kPageSize));
  st32(hd + 40, uint32_t(sizes.size()));
  if (!table.empty()) std::memcpy(hd + kKeyTableOffset, table.data(), table.size());
  // A reader that cached a position in the old trees must see a new key
  // generation: continue from the old file's count when there is one.
  const uint64_t kgen = (map_ ? key_generation() : 0) + 1;
  st64(hd + 48, kgen);
  uint32_t crc = crc32(hd, 44);
  crc = crc32(hd + kKeyTableOffset, table.size(), crc);
  st32(hd + 56, crc);

  if (fd_ < 0) {
    fd_ = open_station_file(path, O_RDWR);
    if (fd_ < 0) return errno_to_err(errno);
  }
  // Mark the old trees dirty while they are overwritten, so a crash in the
  // middle leaves a file that asks to be rebuilt again.
  if (map_ && map_len_ >= kPageSize) st32(map_ + 44, 1);
  struct stat st;
  if (::fstat(fd_, &st) != 0) return errno_to_err(errno);
  const size_t bytes = std::max<size_t>(img.size(), size_t(st.st_size) / kPageSize * kPageSize);
  if (size_t(st.st_size) != bytes && ::ftruncate(fd_, off_t(bytes)) != 0) return errno_to_err(errno);
  // Pages first, the header page last.
  if (Status s = write_all(fd_, img.data() + kPageSize, img.size() - kPageSize, kPageSize); !s.ok()) return s;
  if (Status s = write_all(fd_, img.data(), kPageSize, 0); !s.ok()) return s;
  if (Status s = map(bytes); !s.ok()) return s;
  entry_size_ = sizes;
  damaged_ = false;
  return kOk;
}

// ---- Verification ----------------------------------------------------------------

void KeyFile::verify(std::vector<std::string>& problems) {
  for (size_t k = 0; k < entry_size_.size(); ++k) {
    const int key = int(k);
    const uint32_t w = es(key);
    uint32_t count = 0;
    std::string prev_e;
    uint32_t prev_page = 0;
    Pos p = first(key);
    for (uint32_t guard = 0; p.valid() && guard <= entries(key); ++guard) {
      std::string_view e = entry(key, p);
      if (count > 0 && std::memcmp(prev_e.data(), e.data(), w) >= 0)
        problems.push_back("key " + std::to_string(k + 1) + ": entries out of order");
      if (p.page != prev_page) {
        const uint8_t* pg = page(p.page);
        if (prev_page != 0 && ld32(pg + 4) != prev_page)
          problems.push_back("key " + std::to_string(k + 1) + ": broken leaf links");
        prev_page = p.page;
      }
      prev_e.assign(e);
      ++count;
      p = next(p);
    }
    if (count != entries(key))
      problems.push_back("key " + std::to_string(k + 1) + ": " + std::to_string(count) + " entries found, header says " +
                         std::to_string(entries(key)));
    // Every entry must be found again by searching for it.
    p = first(key);
    for (uint32_t guard = 0; p.valid() && guard <= entries(key); ++guard) {
      std::string e(entry(key, p));
      Pos q = lower_bound(key, e);
      if (!q.valid() || entry(key, q) != e) {
        problems.push_back("key " + std::to_string(k + 1) + ": an entry cannot be found by search");
        break;
      }
      p = next(p);
    }
  }
  if (damaged_) problems.push_back("key file structure damaged");
}

}  // namespace brax
