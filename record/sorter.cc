#include "record/sorter.h"

#include <fcntl.h>
#include <malloc.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

namespace brax {

int make_temp_file(const std::string& dir) {
  const std::string d = dir.empty() ? "." : dir;
#ifdef O_TMPFILE
  const int fd = ::open(d.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
#endif
  std::string tmpl = d + "/.braxsort-XXXXXX";
  const int f = ::mkostemp(tmpl.data(), O_CLOEXEC);
  if (f >= 0) ::unlink(tmpl.c_str());
  return f;
}

namespace {

constexpr size_t kBlock = 64 * 1024;      // entries are kept in blocks of this size
constexpr size_t kRunBuffer = 256 * 1024;  // largest read buffer of one run while merging

// An entry being sorted: its first sixteen bytes as two integers, which
// settle most comparisons without touching the entry, and the entry.
struct Item {
  uint64_t h0, h1;
  const uint8_t* p;
};

uint64_t head(const uint8_t* e, uint32_t w, uint32_t from) {
  uint64_t h = 0;
  for (uint32_t b = from; b < from + 8; ++b) h = (h << 8) | (b < w ? e[b] : 0);
  return h;
}

}  // namespace

struct EntrySorter::Key {
  uint32_t w = 0;                           // entry size
  std::vector<std::unique_ptr<uint8_t[]>> blocks;  // entries in memory
  size_t in_last = 0;                       // bytes used in the last block
  uint64_t in_memory = 0;                   // entries in memory
  uint64_t total = 0;                       // entries added
  std::vector<Item> sorted;                 // after finish(): the memory part in order
  int fd = -1;                              // run file
  uint64_t written = 0;                     // bytes in the run file
  std::vector<std::pair<uint64_t, uint64_t>> runs;  // (offset, entries)

  ~Key() {
    if (fd >= 0) ::close(fd);
  }

  void sort_memory() {
    sorted.clear();
    sorted.reserve(in_memory);
    const size_t per = kBlock / w;
    for (size_t b = 0; b < blocks.size(); ++b) {
      const size_t n = b + 1 == blocks.size() ? in_last / w : per;
      for (size_t i = 0; i < n; ++i) {
        const uint8_t* e = blocks[b].get() + i * w;
        sorted.push_back({head(e, w, 0), head(e, w, 8), e});
      }
    }
    const uint32_t rest = w > 16 ? w - 16 : 0;
    std::sort(sorted.begin(), sorted.end(), [rest](const Item& a, const Item& b) {
      if (a.h0 != b.h0) return a.h0 < b.h0;
      if (a.h1 != b.h1) return a.h1 < b.h1;
      return rest > 0 && std::memcmp(a.p + 16, b.p + 16, rest) < 0;
    });
  }

  // Sorts the memory part and appends it to the run file as one run.
  Status spill(const std::string& dir) {
    if (in_memory == 0) return kOk;
    if (fd < 0) {
      fd = make_temp_file(dir);
      if (fd < 0) return errno_to_err(errno);
    }
    sort_memory();
    std::vector<uint8_t> buf;
    buf.reserve(kBlock * 4);
    const uint64_t start = written;
    for (const Item& it : sorted) {
      buf.insert(buf.end(), it.p, it.p + w);
      if (buf.size() + w > kBlock * 4) {
        if (Status s = write_all(fd, buf.data(), buf.size(), long(written)); !s.ok()) return s;
        written += buf.size();
        buf.clear();
      }
    }
    if (!buf.empty()) {
      if (Status s = write_all(fd, buf.data(), buf.size(), long(written)); !s.ok()) return s;
      written += buf.size();
    }
    runs.push_back({start, in_memory});
    std::vector<Item>().swap(sorted);
    blocks.clear();
    in_last = 0;
    in_memory = 0;
    return kOk;
  }
};

EntrySorter::EntrySorter(std::string tmp_dir, std::vector<uint32_t> sizes, size_t budget)
    : dir_(std::move(tmp_dir)), budget_(budget) {
  for (uint32_t w : sizes) {
    keys_.push_back(std::make_unique<Key>());
    keys_.back()->w = w;
  }
}

EntrySorter::~EntrySorter() = default;

uint64_t EntrySorter::count(int key) const { return keys_[size_t(key)]->total; }

Status EntrySorter::add(int key, std::string_view e) {
  Key& k = *keys_[size_t(key)];
  if (k.blocks.empty() || k.in_last + k.w > kBlock) {
    k.blocks.push_back(std::make_unique<uint8_t[]>(kBlock));
    k.in_last = 0;
  }
  std::memcpy(k.blocks.back().get() + k.in_last, e.data(), k.w);
  k.in_last += k.w;
  ++k.in_memory;
  ++k.total;
  // The sort needs an Item beside every entry: count it now, so the budget
  // bounds the peak.
  held_ += k.w + sizeof(Item);
  if (held_ >= budget_) return spill();
  return kOk;
}

// Sorts and writes every key's memory part, two keys at a time.
Status EntrySorter::spill() {
  std::vector<Status> result(keys_.size());
  std::vector<std::thread> pool;
  auto work = [&](size_t from) {
    for (size_t i = from; i < keys_.size(); i += 2) result[i] = keys_[i]->spill(dir_);
  };
  pool.emplace_back(work, 1);
  work(0);
  for (auto& t : pool) t.join();
  held_ = 0;
  ++spills_;
  // The sort's scratch was freed by two threads into their own heaps; give
  // it back, so memory stays at the budget however many runs there are.
  ::malloc_trim(0);
  for (const Status& s : result)
    if (!s.ok()) return s;
  return kOk;
}

Status EntrySorter::finish() {
  // Once entries went to disk, the rest follows them: the merge then holds
  // only its read buffers, whatever the number of runs.
  if (spills_ > 0) return spill();
  std::vector<std::thread> pool;
  auto work = [&](size_t from) {
    for (size_t i = from; i < keys_.size(); i += 2) keys_[i]->sort_memory();
  };
  pool.emplace_back(work, 1);
  work(0);
  for (auto& t : pool) t.join();
  return kOk;
}

namespace {

// One run on disk, read through a small buffer.
class RunReader {
 public:
  RunReader(int fd, uint64_t off, uint64_t n, uint32_t w, size_t bytes)
      : fd_(fd), off_(off), left_(n), w_(w), bytes_(bytes) {}
  // The current entry, empty at the end; fills the buffer as needed.
  Status fill() {
    if (at_ < buf_.size() || left_ == 0) return kOk;
    const uint64_t take = std::min<uint64_t>(left_, std::max<size_t>(1, bytes_ / w_));
    buf_.resize(size_t(take) * w_);
    if (Status s = read_all(fd_, buf_.data(), buf_.size(), long(off_)); !s.ok()) return s;
    off_ += buf_.size();
    left_ -= take;
    at_ = 0;
    return kOk;
  }
  std::string_view cur() const {
    if (at_ >= buf_.size()) return {};
    return {reinterpret_cast<const char*>(buf_.data() + at_), w_};
  }
  void pop() { at_ += w_; }

 private:
  int fd_;
  uint64_t off_, left_;
  uint32_t w_;
  size_t bytes_;  // buffer size
  std::vector<uint8_t> buf_;
  size_t at_ = 0;
};

}  // namespace

Status EntrySorter::read(int key, const Source* extra, const std::function<Status(std::string_view)>& out) const {
  const Key& k = *keys_[size_t(key)];
  const uint32_t w = k.w;
  if (k.runs.empty() && !extra) {
    for (const Item& it : k.sorted)
      if (Status s = out({reinterpret_cast<const char*>(it.p), w}); !s.ok()) return s;
    return kOk;
  }
  std::vector<RunReader> runs;
  runs.reserve(k.runs.size());
  // Read buffers of 4 MiB in all, at least one entry each.
  const size_t each = std::max<size_t>(w, std::min<size_t>(kRunBuffer, (size_t(4) << 20) / std::max<size_t>(1, k.runs.size())));
  for (const auto& [off, n] : k.runs) runs.emplace_back(k.fd, off, n, w, each);
  for (RunReader& r : runs)
    if (Status s = r.fill(); !s.ok()) return s;
  size_t mem_at = 0;
  std::string_view ex = extra ? (*extra)() : std::string_view();
  for (;;) {
    // The smallest current entry among the runs, the memory part and extra.
    std::string_view best;
    int from = -3;  // run index, -1 memory, -2 extra
    for (size_t i = 0; i < runs.size(); ++i) {
      const std::string_view c = runs[i].cur();
      if (!c.empty() && (best.empty() || std::memcmp(c.data(), best.data(), w) < 0)) best = c, from = int(i);
    }
    if (mem_at < k.sorted.size()) {
      const std::string_view c(reinterpret_cast<const char*>(k.sorted[mem_at].p), w);
      if (best.empty() || std::memcmp(c.data(), best.data(), w) < 0) best = c, from = -1;
    }
    if (!ex.empty() && (best.empty() || std::memcmp(ex.data(), best.data(), w) < 0)) best = ex, from = -2;
    if (best.empty()) return kOk;
    if (Status s = out(best); !s.ok()) return s;
    if (from >= 0) {
      runs[size_t(from)].pop();
      if (Status s = runs[size_t(from)].fill(); !s.ok()) return s;
    } else if (from == -1) {
      ++mem_at;
    } else {
      ex = (*extra)();
    }
  }
}

}  // namespace brax
