// The key file of one data file: one B+tree per key in a single file of
// fixed-size pages, mapped into memory and shared by every process that has
// the data file open (record/format.h has the layout).
//
// Who calls it: only the record engine (record/engine.cc), always while it
// holds the data file's structure lock: a read lock for lookups and
// traversals, the write lock for changes. KeyFile itself takes no locks.
//
// Damage is never trusted away: a page number, count or node type that makes
// no sense marks the key file damaged (damaged() turns true) and the
// operation returns a harmless value; the engine then reports that the keys
// must be rebuilt.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "record/status.h"

namespace brax {

class KeyFile {
 public:
  // A position in one tree: a leaf page and an index in it; page 0 is none.
  struct Pos {
    uint32_t page = 0;
    uint32_t idx = 0;
    bool valid() const { return page != 0; }
  };

  KeyFile() = default;
  ~KeyFile();
  KeyFile(const KeyFile&) = delete;
  KeyFile& operator=(const KeyFile&) = delete;

  // Opens an existing key file read-write; kKeysMustBeRebuilt when it is
  // missing or is not a key file for `layout_hash` with `entry_sizes`.
  Status open(const std::string& path, uint64_t layout_hash, const std::vector<uint32_t>& entry_sizes);
  void close();
  bool is_open() const { return fd_ >= 0; }

  // Writes a complete key file at `path` and opens it. `feed(k, sink)` calls
  // `sink` with key k's entries in ascending order, exactly `counts[k]` of
  // them; an error from `feed` stops the build and is returned. Keys are
  // written by two threads at once, each into its own run of pages, so
  // memory stays a few pages per key whatever the number of entries. When
  // the file is open already (another process may map it), it is rewritten
  // in place.
  using Sink = std::function<Status(std::string_view)>;
  using Feed = std::function<Status(int key, const Sink& sink)>;
  Status build(const std::string& path, uint64_t layout_hash, uint64_t data_generation,
               const std::vector<uint32_t>& entry_sizes, const std::vector<uint64_t>& counts, const Feed& feed);
  // The same from sorted entries, one flat buffer of fixed-size entries per key.
  Status build(const std::string& path, uint64_t layout_hash, uint64_t data_generation,
               const std::vector<uint32_t>& entry_sizes, const std::vector<std::string>& sorted);
  // Forces the file to disk.
  Status sync();
  // Calls `out` with every entry of key `key` in order (lock held).
  Status walk(int key, const Sink& out);

  // Header fields.
  uint64_t data_generation() const;
  uint64_t key_generation() const;
  bool dirty() const;
  // Marks the start (true) or the successful end (false) of a change; the
  // end also records the data generation the trees now reflect and bumps
  // the key generation.
  void set_dirty(bool dirty, uint64_t data_generation);
  uint32_t entries(int key) const;

  // Group commit (record/format.h, the key file's header): words shared by
  // every station that maps the file, read and changed atomically without
  // the structure lock (but for note_committed()). nullptr / 0 when the key
  // table leaves no room for them.
  // REQUIRES for note_committed(): the structure lock held for writing.
  void note_committed(uint64_t data_generation);
  uint64_t committed() const;
  uint64_t synced() const;
  // Raises "synced" to `data_generation` (never lowers it). REQUIRES: every
  // update up to that generation was forced to disk.
  void note_synced(uint64_t data_generation);
  // The "flushes" word that stations sleep on (a futex in the mapping).
  uint32_t* flushes_word() const;

  // Picks up pages that another process added. Call after taking a lock.
  Status refresh();
  // Lets go of the mapped pages this process has looked at (they stay in
  // the page cache, and a later look maps them again): a walk over a whole
  // key does not make the station's memory grow with the file.
  void release_pages();
  bool damaged() const { return damaged_; }

  // Tree changes (structure lock held for writing). erase() of an entry that
  // is not there marks the file damaged.
  Status insert(int key, std::string_view entry);
  Status erase(int key, std::string_view entry);

  // Positions and traversal.
  Pos lower_bound(int key, std::string_view e);  // first entry >= e
  Pos upper_bound(int key, std::string_view e);  // first entry > e
  Pos first(int key);
  Pos last(int key);
  // Steps of a walk. Each step must move strictly on in key order and
  // follow links that agree both ways; a step that does not ends the walk
  // (an invalid Pos) and marks the file damaged, so no walk over a damaged
  // file can go round for ever or leave its page.
  Pos next(int key, Pos p);
  Pos prev(int key, Pos p);
  // The entry at `p`; an entry of zeros (and the file marked damaged) when
  // `p` is not an entry of a sound leaf.
  std::string_view entry(int key, Pos p);

  // Checks every tree: order, links, counts. Appends findings to `problems`.
  void verify(std::vector<std::string>& problems);

 private:
  uint8_t* page(uint32_t n) const;
  uint32_t rd32(uint32_t page_no, uint32_t off) const;
  void wr32(uint32_t page_no, uint32_t off, uint32_t v);
  uint32_t page_count() const;
  uint32_t root(int key) const;
  uint32_t height(int key) const;
  void set_root(int key, uint32_t root, uint32_t height);
  void add_entries(int key, int delta);
  uint32_t leaf_cap(int key) const;
  uint32_t branch_cap(int key) const;
  Status map(size_t bytes);
  Status alloc_page(uint32_t& out);
  void free_page(uint32_t n);
  uint32_t find_leaf(int key, std::string_view e, std::vector<std::pair<uint32_t, uint32_t>>* path);
  Pos bound(int key, std::string_view e, bool upper);
  const uint8_t* leaf(int key, uint32_t n);
  Pos after_leaf(int key, uint32_t leaf, const uint8_t* from);
  Pos before_leaf(int key, uint32_t leaf, const uint8_t* from);
  uint32_t search_leaf(int key, uint32_t leaf, std::string_view e, bool upper) const;
  void remove_child(int key, std::vector<std::pair<uint32_t, uint32_t>>& path, size_t level);
  void update_crc();
  bool ranges_sound(int key, uint32_t n, uint32_t level, const uint8_t* lo, const uint8_t* hi,
                    std::vector<uint32_t>& leaves, uint64_t& budget);
  bool check_header(uint64_t layout_hash, const std::vector<uint32_t>& entry_sizes) const;
  uint32_t es(int key) const { return entry_size_[size_t(key)]; }
  uint8_t* shared_words() const;

  int fd_ = -1;                       // the key file, read-write
  uint8_t* map_ = nullptr;            // shared mapping of the whole file
  size_t map_len_ = 0;                // bytes mapped (the file's size)
  std::vector<uint32_t> entry_size_;  // entry size of each key
  bool damaged_ = false;              // a structural check failed
};

}  // namespace brax
