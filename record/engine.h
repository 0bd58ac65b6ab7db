// The record engine: keyed record files shared between processes (stations).
//
// A Store is one program run's view of the data directory: the program-wide
// error state (ERRORCODE/ERROR), the lock wait time (LOCKWAIT), which files
// the program may create, and the owner password of enciphered files. A File
// is one data file opened by that program: its record buffer (`rec`), its
// current key sequence, the last record read and its hold.
//
// Every operation sets the store's error state (0 on success) and returns the
// same Status, so callers may test either. Nothing here stops the program.
//
// Sharing: SHARE and OPEN (one station alone) exclude each other; each ADD,
// PUT and DELETE is atomic for other processes, which see it at their next
// read; HOLD locks a record against other stations' holds. All locks are
// open-file-description locks, so two Files in one process behave like two
// stations. On-disk formats and the lock protocol: record/format.h.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "record/keyfile.h"
#include "record/layout.h"
#include "record/status.h"

namespace brax {

// Test hook: called at each stage of an update (1 undo saved, 2 record
// written, 3 keys changed, 4 header committed) and of a batch (11 begun,
// 12 a chunk of records written, 13 records synced, 14 new keys written,
// 15 new keys in place, 16 committed; 21 about to flush the updates of all
// stations, the sync lock taken) so tests can kill a process at an exact
// point. Null in the programs.
extern void (*g_update_stage_hook)(int stage);

class Store {
 public:
  // `dir` is the data directory; the programs use the current directory.
  explicit Store(std::string dir = ".");

  const std::string& dir() const { return dir_; }
  std::string path_of(const std::string& file_name) const;

  // The error state of the last file operation.
  int errorcode() const { return err_; }
  std::string error() const { return error_text(err_); }
  // What to change when the last operation failed on a file the station
  // may not write (which file, and the commands), else "".
  const std::string& error_detail() const { return detail_; }
  Status set_error(Status s, std::string detail = {}) {
    err_ = s.code();
    detail_ = s.ok() ? std::string() : std::move(detail);
    return s;
  }

  // LOCKWAIT: seconds that opening and held reads retry against another
  // station's lock; -1 restores the default.
  void lockwait(double seconds) { lock_wait_ = seconds < 0 ? kDefaultLockWait : seconds; }
  double lock_wait() const { return lock_wait_; }
  static constexpr double kDefaultLockWait = 3.0;

  // Which files CREATE may make; by default every file.
  void set_create_rights(std::vector<const FileDef*> files) { creatable_ = std::move(files), restrict_ = true; }
  bool may_create(const FileDef& f) const;

  // Owner password of enciphered files (the setting BRAXEN_OWNER_PASSWORD,
  // else the installation default).
  void set_owner_password(std::string pw) { owner_password_ = std::move(pw); }
  const std::string& owner_password() const { return owner_password_; }
  static std::string default_owner_password();

  // Whether every ADD/PUT/DELETE reaches the disk before it returns (the
  // default). Batch work turns it off and calls File::flush() at its end.
  bool sync_writes = true;

  // Iterations of the owner password's key derivation.
  uint32_t kdf_iterations = 20000;

  // Bytes of key entries that whole-file key builds sort in memory; more go
  // to disk in sorted runs, so memory stays flat in the number of records.
  size_t sort_budget = size_t(32) << 20;

  // The owner-password key last worked out for an enciphered file (that
  // takes milliseconds on purpose): the program's next opening of a file
  // with the same salt and count uses it again. Only in memory, wiped with
  // the store.
  struct DerivedKey {
    std::string password;
    std::array<uint8_t, 16> salt{};
    uint32_t iterations = 0;
    std::array<uint8_t, 64> key{};  // the cipher key, then the check key
    bool valid = false;
    DerivedKey() = default;
    DerivedKey(const DerivedKey&) = default;
    DerivedKey& operator=(const DerivedKey&) = default;
    ~DerivedKey();
  };
  DerivedKey derived_key;

 private:
  std::string dir_;
  int err_ = 0;
  std::string detail_;  // see error_detail()
  double lock_wait_ = kDefaultLockWait;
  bool restrict_ = false;
  std::vector<const FileDef*> creatable_;
  std::string owner_password_;
};

class File {
 public:
  File(Store& store, const FileDef& def);
  ~File();
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  Record rec;  // the record buffer (prefix:RECORD)

  const FileDef& def() const { return *def_; }
  Store& store() const { return *store_; }
  bool is_open() const { return mode_ != Mode::Closed; }
  bool is_exclusive() const { return mode_ == Mode::Exclusive; }

  // Opening and maintenance.
  Status open();    // for this station alone
  Status share();   // shared with other stations
  void close();
  Status create();  // the empty file with its keys (and memo); leaves it closed
  Status build();   // rebuilds all keys from the records; needs open()
  Status empty();   // removes every record; needs open()
  uint32_t records();

  // Adding many records as one change (the data tool's import). Needs
  // open() with sound keys. begin_batch() marks the file as in an update;
  // batch_add() writes each record after the last slot, where no reader
  // looks; commit_batch() checks every unique key over the old and the new
  // records, builds the new key file beside the old one in `work_dir`, puts
  // it in place and commits with one header write. Until that write, any
  // failure (and abort_batch()) puts the file back exactly as it was, size
  // included; a process killed meanwhile leaves an unfinished update that
  // the next open puts back (46, then BUILD).
  struct Clash {
    int key = -1;             // the unique key
    uint32_t first = 0;       // a record with the value (old or new)
    uint32_t second = 0;      // the new record that repeats it
  };
  Status begin_batch(const std::string& work_dir);
  Status batch_add(std::span<const uint8_t> rec, const std::string* memo);
  uint32_t batch_first() const;  // position of the batch's first record
  // Reads a record of the file or of the batch (after commit_batch failed).
  Status batch_record(uint32_t pos, std::vector<uint8_t>& out);
  // kDuplicateKey with `clash` filled when a unique key would hold a value
  // twice; the batch stays open for batch_record() until abort_batch().
  Status commit_batch(Clash& clash);
  void abort_batch();


  // Key sequences.
  Status set(const KeyDef& k);                  // SET(key): from either end
  Status set_from(const KeyDef& k);             // SET(key, key): at the buffer's value
  Status set_from(const KeyDef& k, int32_t pos);  // SET(key, key, pointer)
  Status next();
  Status previous();
  Status skip(int n);
  bool eof();
  bool bof();

  // Direct reads; neither moves the key sequence.
  Status get(int32_t pos);
  Status get(const KeyDef& k);

  // Changes.
  Status add();
  Status put();
  Status remove();  // DELETE

  // Holds.
  void hold(double seconds = -1);  // arms a hold for the next GET/NEXT/PREVIOUS
  void release();
  int32_t pointer() const { return int32_t(last_pos_); }

  // DUPLICATE(key) and DUPLICATE(file): another record than the last one
  // read already has the buffer's value in the key (in any unique key).
  bool duplicate(const KeyDef& k);
  bool duplicate();

  // Forces deferred writes to disk (see Store::sync_writes).
  Status flush();

  // A value that is different after any station has changed the file (the
  // key generation), or 0 while a change is in progress or the keys cannot
  // be read. Reads no file and takes no lock: for caches that answer from
  // what they read earlier only while the file stands as it did.
  uint64_t change_mark() const;

  // For a run that reads much of a file (a report, a listing): while on, a
  // small file (data slots up to kWholeFileBytes, no memo) whose records
  // are being read one by one is mapped whole once a few have been read,
  // and its records are then taken from the mapping instead of read one
  // by one, for as long as the key file shows no change by any station
  // (the read-ahead's rule). Off lets go of the mapping.
  void read_whole_when_small(bool on);
  static constexpr size_t kWholeFileBytes = size_t(16) << 20;
  static constexpr size_t kReadsBeforeWhole = 64;

  // Reads every live record in position order; `fn` returns false to stop.
  // For the data tool and checks: the buffer is left as it was.
  Status scan(const std::function<bool(uint32_t pos, std::span<const uint8_t> rec, const std::string& memo)>& fn);
  // Read access to every record at once for whole-file work (exports): the
  // data file mapped read-only while `fn` runs, under one read lock, so the
  // records are one consistent state. `get` may be called from several
  // threads; `scratch` (record length bytes) holds a deciphered record.
  class RecordSource {
   public:
    std::span<const uint8_t> get(uint32_t pos, uint8_t* scratch) const;  // empty when no record
    // The record at `pos` in `rec`: kRecordNotFound for a free or unused
    // slot, kInvalidDataFile for one that cannot be read.
    Status read(uint32_t pos, uint8_t* scratch, std::span<const uint8_t>& rec) const;
    // The memo of record `pos` (empty when it has none); kInvalidDataFile
    // when it cannot be read.
    Status read_memo(uint32_t pos, std::string& out) const;
    std::string memo(uint32_t pos) const;  // "" also when it cannot be read
    uint32_t high_water() const { return high_; }
    // Starts loading record `pos` into the cache before get() needs it.
    void prefetch(uint32_t pos) const;
    // Record positions in the order of the key given to with_records().
    const std::vector<uint32_t>& order() const { return order_; }

   private:
    friend class File;
    File* file_ = nullptr;
    const uint8_t* base_ = nullptr;  // the mapped slots
    uint32_t high_ = 0;
    std::vector<uint32_t> order_;    // positions in key order (keyed form only)
  };
  Status with_records(const std::function<Status(const RecordSource&)>& fn);
  // The same with the positions of key `k` in order, read under the same
  // lock as the records: one consistent state even while other stations
  // write.
  Status with_records(const KeyDef& k, const std::function<Status(const RecordSource&)>& fn);
  // Record positions in the order of key `k`, read under one lock.
  Status key_order(const KeyDef& k, std::vector<uint32_t>& positions);
  // Up to `max` entries of key `k` from the first whose key value is
  // `from` or greater (as encode_key() gives them), in key order, under one
  // lock: each entry's key value and record position. `mark` is the
  // change_mark() they were read at; `at_end` tells that no entry follows
  // the last one. Does not move the key sequence or read a record.
  struct KeyEntry {
    std::string value;
    uint32_t pos = 0;
  };
  Status key_entries(const KeyDef& k, std::string_view from, size_t max, std::vector<KeyEntry>& out,
                     uint64_t& mark, bool& at_end);
  // Backups. freeze() takes the lock a reader takes and keeps it until
  // thaw() or close(), so no station changes the file meanwhile (their
  // updates wait); copy_to() then copies the data, key and memo file whole
  // into `dest_dir`. Several files frozen together are one consistent
  // state. No other operation on this File while it is frozen. With keys
  // that must be rebuilt the key file is not copied (`keys_copied` false).
  Status freeze();
  void thaw();
  Status copy_to(const std::string& dest_dir, bool& keys_copied);

  // Checks the data file's structure and every key against the records.
  Status check(std::vector<std::string>& problems);

  // After an operation failed with kInvalidDataFile on one record: its
  // position (0 when the damage was elsewhere).
  uint32_t damaged_pos() const { return damaged_pos_; }
  // Records and memos that the last BUILD could not read and set aside in
  // NAME.BAD beside the data file (see set_aside_path()); the records' slots
  // were freed, a memo was emptied.
  uint32_t set_aside() const { return set_aside_; }
  std::string set_aside_path() const;

 private:
  enum class Mode { Closed, Shared, Exclusive };
  struct Seq {
    enum Kind { None, Ends, Split, At, BeforeFirst, AfterLast };
    int key = -1;
    Kind kind = None;
    std::string lo, hi;     // Split: NEXT reads first >= lo, PREVIOUS last <= hi
    std::string at;         // At: the entry the sequence stands on
    KeyFile::Pos pos;       // cached position of `at`
    uint64_t kgen = 0;      // key generation `pos` belongs to
  };
  class Lock;
  friend class Lock;

  Status finish(Status s) { return store_->set_error(s, std::exchange(detail_, {})); }
  // `s` from opening or creating `path`; an access problem notes what to
  // change for the error state's detail.
  Status denied(Status s, const std::string& path, int err);
  Status open_mode(bool exclusive);
  Status read_header();
  Status load_counters();
  Status write_header();
  Status prepare_read(Lock& lock);
  Status prepare_write();
  void close_files();
  Status recover();
  Status rebuild_keys(bool in_place);
  Status read_slot(uint32_t pos, std::vector<uint8_t>& rec, std::string* memo);
  Status read_record(uint32_t pos);
  Status write_slot(uint32_t pos, const uint8_t* rec, const std::string* memo, uint8_t state, uint32_t next_free);
  Status begin_update(uint32_t pos, const uint8_t* slot_image = nullptr);
  Status write_undo(uint32_t pos, const uint8_t* slot_image = nullptr);
  Status flush_batch();
  Status rollback_batch(bool keys_replaced);
  Status commit_update();
  Status sync_after_commit(Lock& lock);
  Status sync_through(uint64_t generation);
  Status undo_failed(Status why);
  Status sync();
  Status entries_for(std::span<const uint8_t> rec, uint32_t pos, std::vector<std::optional<std::string>>& out);
  Status unique_clash(const std::vector<std::optional<std::string>>& entries, uint32_t own_pos);
  Status read_at(KeyFile::Pos p, const std::string& entry);
  Status take_hold(uint32_t pos, double wait, bool& got);
  KeyFile::Pos forward(Seq& s);
  KeyFile::Pos backward(Seq& s);
  Status move(bool forward_dir, bool read);
  Status read_on(bool forward_dir, bool& looked);
  bool serve_ahead(bool forward_dir);
  void serve_item(size_t i);
  void fill_ahead(bool forward_dir, KeyFile::Pos from);
  bool ahead_valid(bool forward_dir) const;
  bool at_edge(bool forward_dir);
  bool whole_current() const;
  void consider_whole();
  Status read_slot_shared(uint32_t pos, std::vector<uint8_t>& out, std::string* memo);
  bool free_list_sound(std::string& why);
  Status records_view(const KeyDef* k, const std::function<Status(const RecordSource&)>& fn);
  Status collect_order(int ki, std::vector<uint32_t>& positions);
  uint32_t body_offset() const;
  uint32_t memo_body_offset() const;
  Status open_slot(uint32_t pos, const uint8_t* slot, uint8_t* out) const;
  Status seal_slot(uint32_t pos, uint8_t* slot) const;
  Status open_memo(uint32_t pos, const uint8_t* ms, std::string& out) const;
  Status seal_memo(uint32_t pos, std::string_view text, std::vector<uint8_t>& ms) const;
  std::string key_value(const KeyDef& k, bool force);

  Store* store_;
  const FileDef* def_;
  Mode mode_ = Mode::Closed;
  int dat_fd_ = -1;                 // the data file
  int mem_fd_ = -1;                 // the memo file, when the file has a memo
  KeyFile keys_;                    // the key file
  bool keys_ok_ = false;            // keys opened and consistent
  std::vector<uint8_t> hdr_;        // copy of the data header's first 4096 bytes (load_counters)
  uint32_t slot_size_ = 0;          // bytes per data slot
  uint32_t memo_slot_size_ = 0;     // bytes per memo slot (0 = no memo)
  std::vector<uint32_t> entry_sizes_;  // per key: key value + position
  bool enciphered_ = false;
  std::array<uint8_t, 32> cipher_key_{};  // the file key of an enciphered file
  Seq seq_;                         // the current key sequence
  uint32_t last_pos_ = 0;           // position of the last record read or added
  bool hold_armed_ = false;         // HOLD given, next read takes the hold
  double hold_wait_ = -1;           // seconds the armed hold may wait (-1: lock wait)
  uint32_t held_pos_ = 0;           // record this station holds, 0 = none
  bool unsynced_ = false;           // writes since the last sync
  uint64_t commit_gen_ = 0;         // data generation of this station's last commit
  std::string detail_;              // the next error's detail (Store::error_detail)
  uint32_t damaged_pos_ = 0;        // the slot that last failed as damaged
  uint32_t set_aside_ = 0;          // slots and memos the last rebuild set aside
  struct Batch;
  std::unique_ptr<Batch> batch_;    // the batch in progress, if any
  bool frozen_ = false;             // freeze() holds the structure lock

  // Read-ahead of a key walk. A NEXT (PREVIOUS) that takes the structure
  // lock reads its record into `items`; a station reading on in one key (a
  // report, a listing, a list page) also reads the following records of the
  // key under the same lock, and its next NEXTs (PREVIOUSes) take them from
  // here as long as the key file shows that no station has changed the file
  // since: the key generation, bumped at the end of every change, is the
  // same and no change is in progress. So a record served from here is the
  // record as it stands; a change made by any station is seen at the next
  // read that starts after it, as always. EOF (BOF) makes that read for the
  // NEXT (PREVIOUS) that follows it.
  struct AheadItem {
    std::string entry;          // the key entry
    KeyFile::Pos pos;           // where it stands in the key (for `kgen`)
    uint32_t rpos = 0;          // the record's position
    std::vector<uint8_t> rec;   // the record
    std::string memo;
  };
  struct Ahead {
    int key = -1;
    bool fwd = true;
    uint64_t kgen = 0;          // key generation the items belong to
    // Where the sequence stood when the items were read: they follow on
    // from there (None: nothing read).
    Seq::Kind from_kind = Seq::None;
    std::string from_lo, from_hi, from_at;
    size_t count = 0;           // items read
    size_t next = 0;            // the next item to serve
    bool at_end = false;        // nothing follows the last item in the key
    unsigned streak = 0;        // consecutive reads on in this key and direction
    unsigned wasted = 0;        // runs in a row that a change made useless
    unsigned quiet = 0;         // reads to make without reading ahead
    size_t walked = 0;          // records read ahead since the key pages were let go
    std::vector<AheadItem> items;
  };
  Ahead ahead_;

  // The data slots mapped whole (read_whole_when_small()).
  struct Whole {
    Whole() = default;
    Whole(const Whole&) = delete;
    Whole& operator=(const Whole&) = delete;
    ~Whole() { unmap(); }
    void unmap();
    bool enabled = false;
    bool valid = false;         // `map` shows slots 1..`slots` as they stood at `kgen`
    uint64_t kgen = 0;
    uint32_t slots = 0;
    size_t reads = 0;           // records read one by one since it was last current
    const uint8_t* map = nullptr;
    size_t map_len = 0;
  };
  Whole whole_;
  static constexpr size_t kWalkedBeforeRelease = 16384;
  std::vector<uint8_t> slot_buf_;   // one slot as read from the file
  std::vector<uint8_t> rec_buf_;    // a record read by NEXT/PREVIOUS
  std::string memo_buf_;
};

// File::read_whole_when_small() for as long as it lives.
class WholeFileReads {
 public:
  explicit WholeFileReads(File& f) : f_(f) { f_.read_whole_when_small(true); }
  ~WholeFileReads() { f_.read_whole_when_small(false); }
  WholeFileReads(const WholeFileReads&) = delete;
  WholeFileReads& operator=(const WholeFileReads&) = delete;

 private:
  File& f_;
};

}  // namespace brax
