#include "record/engine.h"

#include <fcntl.h>
#include <linux/futex.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "record/crc32.h"
#include "record/crypto.h"
#include "record/field.h"
#include "record/format.h"
#include "record/keycode.h"
#include "record/shared_dir.h"
#include "record/sorter.h"

namespace brax {

using namespace fmt;

namespace {



// One attempt (or a blocking wait) at an open-file-description lock.
bool ofd_lock(int fd, short type, int64_t start, int64_t len, bool wait) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = start;
  fl.l_len = len;
  for (;;) {
    if (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) == 0) return true;
    if (errno == EINTR) continue;
    return false;
  }
}

// Retries a non-blocking lock every 10 ms for up to `seconds`.
bool ofd_lock_for(int fd, short type, int64_t start, double seconds) {
  using clock = std::chrono::steady_clock;
  const auto until = clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    if (ofd_lock(fd, type, start, 1, false)) return true;
    if (clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

std::string data_path(const Store& s, const FileDef& d) { return s.path_of(d.file_name); }

// Makes the renames in the directory of `path` durable.
void sync_dir(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}
std::string with_ext(std::string path, const char* ext) {
  const size_t dot = path.rfind('.');
  const size_t slash = path.rfind('/');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.resize(dot);
  return path + ext;
}

}  // namespace

void (*g_update_stage_hook)(int stage) = nullptr;

namespace {
void stage(int n) {
  if (g_update_stage_hook) g_update_stage_hook(n);
}
}  // namespace

// ---- Store ---------------------------------------------------------------------

Store::Store(std::string dir) : dir_(std::move(dir)), owner_password_(default_owner_password()) {}

std::string Store::path_of(const std::string& file_name) const {
  if (dir_.empty() || dir_ == ".") return file_name;
  return dir_ + "/" + file_name;
}

bool Store::may_create(const FileDef& f) const {
  if (!restrict_) return true;
  return std::find(creatable_.begin(), creatable_.end(), &f) != creatable_.end();
}

Store::DerivedKey::~DerivedKey() {
  wipe(key);
  wipe(std::span<uint8_t>(reinterpret_cast<uint8_t*>(password.data()), password.size()));
}

std::string Store::default_owner_password() {
  if (const char* pw = std::getenv("BRAXEN_OWNER_PASSWORD"); pw && *pw) return pw;
  return "40718253";
}

// ---- Structure lock --------------------------------------------------------------

// Holds the structure lock for one operation: shared for reads, exclusive
// for updates (record/format.h).
class File::Lock {
 public:
  Lock(File& f, bool write) : f_(f), write_(write) {
    ok_ = ofd_lock(f.dat_fd_, write ? F_WRLCK : F_RDLCK, kLockStructure, 1, true);
  }
  ~Lock() { unlock(); }
  bool ok() const { return ok_; }
  void unlock() {
    if (ok_) ofd_lock(f_.dat_fd_, F_UNLCK, kLockStructure, 1, false);
    ok_ = false;
  }
  // Trades a shared lock for the exclusive one (not atomically: callers
  // re-check what they saw).
  bool upgrade() {
    unlock();
    write_ = true;
    ok_ = ofd_lock(f_.dat_fd_, F_WRLCK, kLockStructure, 1, true);
    return ok_;
  }
  void downgrade() {
    if (ok_ && write_) ofd_lock(f_.dat_fd_, F_RDLCK, kLockStructure, 1, true);
    write_ = false;
  }

 private:
  File& f_;
  bool write_;
  bool ok_ = false;
};

// ---- File: opening -----------------------------------------------------------------

File::File(Store& store, const FileDef& def) : rec(def), store_(&store), def_(&def) {
  for (const KeyDef* k : def.keys) entry_sizes_.push_back(key_width(*k) + 4);
  enciphered_ = def.enciphered;
  slot_size_ = kSlotOverhead + (enciphered_ ? kNonceSize + kTagSize : 0) + def.record_length;
  memo_slot_size_ = def.memo_size ? 2 + (enciphered_ ? kNonceSize + kTagSize : 0) + def.memo_size : 0;
}

File::~File() { close_files(); }

void File::close() {
  close_files();
  store_->set_error(kOk).ignore();
}

void File::close_files() {
  if (batch_) rollback_batch(false).ignore();
  frozen_ = false;
  keys_.close();
  ahead_ = Ahead{};
  whole_.unmap();
  if (dat_fd_ >= 0) ::close(dat_fd_);  // drops every lock of this handle
  if (mem_fd_ >= 0) ::close(mem_fd_);
  dat_fd_ = mem_fd_ = -1;
  mode_ = Mode::Closed;
  keys_ok_ = false;
  seq_ = Seq{};
  last_pos_ = 0;
  hold_armed_ = false;
  held_pos_ = 0;
}

Status File::denied(Status s, const std::string& path, int err) {
  if (s == kAccessDenied) detail_ = access_advice(path, err);
  return s;
}

// A key file that failed to open or build with kAccessDenied: why, as the
// file stands now.
namespace {
int key_access_errno(const std::string& kpath) {
  if (::access(kpath.c_str(), R_OK | W_OK) != 0) return errno == ENOENT ? EACCES : errno;
  return EACCES;
}
}  // namespace

Status File::open() { return finish(open_mode(true)); }
Status File::share() { return finish(open_mode(false)); }

Status File::read_header() {
  hdr_.resize(kDataHeaderSize);
  return read_all(dat_fd_, hdr_.data(), kDataHeaderSize, 0);
}

// With the structure lock held: makes the counters in hdr_ (bytes 0 to the
// undo marker) the header's as it stands. Every write of the counters
// commits a new data generation, which the keys reflect once the change is
// done (invariant I4), so a copy whose generation is the keys' while no
// update is in progress is the header as it stands, and is not read again.
Status File::load_counters() {
  const uint8_t* h = hdr_.data();
  if (keys_.is_open() && !batch_ && !keys_.dirty() && ld64(h + 48) == keys_.data_generation() &&
      ld32(h + kUndoOffset) != kUndoMagic)
    return kOk;
  return read_all(dat_fd_, hdr_.data(), kUndoOffset + 4, 0);
}

Status File::open_mode(bool exclusive) {
  if (is_open()) close();
  const std::string path = data_path(*store_, *def_);
  dat_fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (dat_fd_ < 0) {
    const int e = errno;
    return e == EISDIR ? Status(kDataIsDirectory) : denied(errno_to_err(e), path, e);
  }
  auto fail = [&](Status s) {
    close_files();
    return s;
  };
  if (!ofd_lock_for(dat_fd_, exclusive ? F_WRLCK : F_RDLCK, kLockOpen, store_->lock_wait()))
    return fail(kFileLocked);
  Lock lock(*this, false);
  struct stat st;
  if (::fstat(dat_fd_, &st) != 0) return fail(errno_to_err(errno));
  if (st.st_size < off_t(kDataHeaderSize)) return fail(kInvalidDataFile);
  if (Status s = read_header(); !s.ok()) return fail(s);
  const uint8_t* h = hdr_.data();
  if (std::memcmp(h, kDataMagic, 8) != 0 || ld32(h + 8) != kVersion) return fail(kInvalidDataFile);
  const bool has_flag = (ld32(h + 28) & kFlagEnciphered) != 0;
  if (ld32(h + 12) != def_->record_length || ld64(h + 16) != def_->layout_hash() || has_flag != enciphered_ ||
      ld32(h + 24) != slot_size_)
    return fail(kInvalidRecordDeclaration);
  const bool undo_pending = ld32(h + kUndoOffset) == kUndoMagic;
  if (!undo_pending) {
    if (crc32(h, 56) != ld32(h + 56)) return fail(kInvalidDataFile);
    const uint32_t hw = ld32(h + 32);
    if (ld32(h + 36) > hw || ld32(h + 40) > hw ||
        uint64_t(st.st_size) < kDataHeaderSize + uint64_t(hw) * slot_size_)
      return fail(kInvalidDataFile);
  }
  if (enciphered_) {
    // A file of the older unsealed layout, a damaged header (salt, check
    // value or count: its own checksum) and a stalling count are refused
    // before any key derivation, so damage never looks like a wrong password.
    if ((ld32(h + 28) & kFlagSealed) == 0) return fail(kInvalidRecordDeclaration);
    if (crc32(h + 64, 52) != ld32(h + 116)) return fail(kInvalidDataFile);
    if (ld32(h + 112) == 0 || ld32(h + 112) > kMaxCipherIterations) return fail(kInvalidDataFile);
    std::array<uint8_t, 16> salt;
    std::memcpy(salt.data(), h + 64, 16);
    Store::DerivedKey& dk = store_->derived_key;
    CipherKey ck;
    if (dk.valid && dk.salt == salt && dk.iterations == ld32(h + 112) && dk.password == store_->owner_password()) {
      std::memcpy(ck.enc.data(), dk.key.data(), 32);
      std::memcpy(ck.check.data(), dk.key.data() + 32, 32);
    } else {
      ck = derive_cipher_key(store_->owner_password(), salt, ld32(h + 112));
    }
    const auto check = password_check(ck);
    if (!equal_constant_time(check, std::span<const uint8_t>(h + 80, 32))) return fail(kAccessDenied);
    cipher_key_ = ck.enc;
    dk.password = store_->owner_password();
    dk.salt = salt;
    dk.iterations = ld32(h + 112);
    std::memcpy(dk.key.data(), ck.enc.data(), 32);
    std::memcpy(dk.key.data() + 32, ck.check.data(), 32);
    dk.valid = true;
    wipe(ck.enc);
    wipe(ck.check);
  }
  if (def_->memo_size) {
    const std::string mpath = with_ext(path, ".MEM");
    mem_fd_ = ::open(mpath.c_str(), O_RDWR | O_CLOEXEC);
    if (mem_fd_ < 0) {
      const int e = errno;
      return fail(e == ENOENT   ? Status(kMemoNotFound)
                  : e == EISDIR ? Status(kMemoIsDirectory)
                                : denied(errno_to_err(e), mpath, e));
    }
    uint8_t mh[24];
    if (!read_all(mem_fd_, mh, sizeof mh, 0).ok() || std::memcmp(mh, kMemoMagic, 8) != 0 ||
        ld32(mh + 12) != def_->memo_size || ld64(mh + 16) != def_->layout_hash())
      return fail(kInvalidDataFile);
  }
  mode_ = exclusive ? Mode::Exclusive : Mode::Shared;
  const std::string kpath = with_ext(path, ".KEY");
  Status ks = keys_.open(kpath, def_->layout_hash(), entry_sizes_);
  if (ks == kAccessDenied) return fail(denied(ks, kpath, key_access_errno(kpath)));
  if (ks.ok() && (keys_.dirty() || keys_.data_generation() != ld64(h + 48))) ks = kKeysMustBeRebuilt;
  if (undo_pending) ks = kKeysMustBeRebuilt;
  // A broken free list would fail every later ADD; BUILD lays it anew.
  if (std::string why; ks.ok() && !free_list_sound(why)) ks = kKeysMustBeRebuilt;
  if (!ks.ok()) {
    if (ks != kKeysMustBeRebuilt) return fail(ks);
    keys_.close();
    return kKeysMustBeRebuilt;  // open, but only BUILD and CLOSE work
  }
  keys_ok_ = true;
  return kOk;
}

Status File::create() {
  if (!store_->may_create(*def_)) return finish(kNoCreateAttribute);
  if (is_open()) close();
  const std::string path = data_path(*store_, *def_);
  const int fd = open_station_file(path, O_RDWR);
  if (fd < 0) {
    const int e = errno;
    return finish(e == EISDIR ? Status(kDataIsDirectory) : denied(errno_to_err(e), path, e));
  }
  dat_fd_ = fd;
  auto fail = [&](Status s) {
    close_files();
    return finish(s);
  };
  // Re-creating a file wipes it: nobody else may have it open meanwhile.
  if (!ofd_lock(fd, F_WRLCK, kLockOpen, 1, false)) return fail(kFileLocked);
  if (::ftruncate(fd, 0) != 0) return fail(errno_to_err(errno));
  hdr_.assign(kDataHeaderSize, 0);
  uint8_t* h = hdr_.data();
  std::memcpy(h, kDataMagic, 8);
  st32(h + 8, kVersion);
  st32(h + 12, def_->record_length);
  st64(h + 16, def_->layout_hash());
  st32(h + 24, slot_size_);
  st32(h + 28, (enciphered_ ? kFlagEnciphered | kFlagSealed : 0) | (def_->memo_size ? kFlagMemo : 0));
  // Generations start at a random point, so a key file of one incarnation
  // of the file never matches the data of another.
  {
    uint64_t g = 0;
    if (!fill_random(std::span<uint8_t>(reinterpret_cast<uint8_t*>(&g), 6))) return fail(kIoError);
    st64(h + 48, g + 1);
  }
  if (enciphered_) {
    std::array<uint8_t, 16> salt;
    if (!fill_random(salt)) return fail(kIoError);
    std::memcpy(h + 64, salt.data(), 16);
    st32(h + 112, store_->kdf_iterations);
    const CipherKey ck = derive_cipher_key(store_->owner_password(), salt, store_->kdf_iterations);
    const auto check = password_check(ck);
    std::memcpy(h + 80, check.data(), 32);
    st32(h + 116, crc32(h + 64, 52));
  }
  st32(h + 56, crc32(h, 56));
  if (Status s = write_all(fd, h, kDataHeaderSize, 0); !s.ok()) return fail(s);
  if (def_->memo_size) {
    const std::string mpath = with_ext(path, ".MEM");
    const int mfd = open_station_file(mpath, O_RDWR | O_TRUNC);
    if (mfd < 0) {
      const int e = errno;
      return fail(e == EISDIR ? Status(kMemoIsDirectory) : denied(errno_to_err(e), mpath, e));
    }
    uint8_t mh[kMemoHeaderSize] = {};
    std::memcpy(mh, kMemoMagic, 8);
    st32(mh + 8, kVersion);
    st32(mh + 12, def_->memo_size);
    st64(mh + 16, def_->layout_hash());
    Status s = write_all(mfd, mh, sizeof mh, 0);
    if (s.ok() && ::fdatasync(mfd) != 0) s = errno_to_err(errno);
    ::close(mfd);
    if (!s.ok()) return fail(s);
  }
  const std::string kpath = with_ext(path, ".KEY");
  ::unlink(kpath.c_str());
  KeyFile kf;
  std::vector<std::string> none(def_->keys.size());
  if (Status s = kf.build(kpath, def_->layout_hash(), ld64(h + 48), entry_sizes_, none); !s.ok())
    return fail(denied(s, kpath, key_access_errno(kpath)));
  if (::fdatasync(fd) != 0) return fail(errno_to_err(errno));
  close();
  return finish(kOk);
}

std::string File::set_aside_path() const { return with_ext(data_path(*store_, *def_), ".BAD"); }

// ---- Slots -------------------------------------------------------------------------

uint32_t File::body_offset() const { return kSlotOverhead + (enciphered_ ? kNonceSize : 0); }
uint32_t File::memo_body_offset() const { return 2 + (enciphered_ ? kNonceSize : 0); }

// The record of a slot image read from disk, into `out` (record length
// bytes): kRecordNotFound for a free or never used slot, kInvalidDataFile for
// a damaged one (a state byte that means nothing, or a sealed record whose
// tag does not match). The sealed data is bound to its position, so a slot
// copied elsewhere does not open either.
Status File::open_slot(uint32_t pos, const uint8_t* slot, uint8_t* out) const {
  if (slot[0] != kSlotLive) return slot[0] == kSlotFree || slot[0] == 0 ? Status(kRecordNotFound) : kInvalidDataFile;
  const uint32_t body = body_offset(), rl = def_->record_length;
  std::memcpy(out, slot + body, rl);
  if (!enciphered_) return kOk;
  uint8_t aad[5];
  st32(aad, pos);
  aad[4] = 'R';
  if (!aead_open(cipher_key_.data(), slot + kSlotOverhead, aad, std::span<uint8_t>(out, rl),
                 std::span<const uint8_t, kTagSize>(slot + body + rl, kTagSize)))
    return kInvalidDataFile;
  return kOk;
}

// Seals a slot image whose record stands in clear at the body offset.
Status File::seal_slot(uint32_t pos, uint8_t* slot) const {
  if (!enciphered_) return kOk;
  const uint32_t body = body_offset(), rl = def_->record_length;
  if (!fill_random(std::span<uint8_t>(slot + kSlotOverhead, kNonceSize))) return kIoError;
  uint8_t aad[5];
  st32(aad, pos);
  aad[4] = 'R';
  const auto tag = aead_seal(cipher_key_.data(), slot + kSlotOverhead, aad, std::span<uint8_t>(slot + body, rl));
  std::memcpy(slot + body + rl, tag.data(), kTagSize);
  return kOk;
}

// The memo text of a memo slot image; a slot never written (all zeros)
// is an empty memo.
Status File::open_memo(uint32_t pos, const uint8_t* ms, std::string& out) const {
  const uint32_t len = ld16(ms), mbody = memo_body_offset();
  if (len > def_->memo_size) return kInvalidDataFile;
  if (!enciphered_) {
    out.assign(reinterpret_cast<const char*>(ms + mbody), len);
    return kOk;
  }
  if (std::all_of(ms, ms + memo_slot_size_, [](uint8_t b) { return b == 0; })) {
    out.clear();
    return kOk;
  }
  std::vector<uint8_t> text(ms + mbody, ms + mbody + def_->memo_size);
  uint8_t aad[7];
  st32(aad, pos);
  aad[4] = 'M';
  st16(aad + 5, uint16_t(len));
  const bool ok = aead_open(cipher_key_.data(), ms + 2, aad, text,
                            std::span<const uint8_t, kTagSize>(ms + mbody + def_->memo_size, kTagSize));
  if (!ok) return kInvalidDataFile;
  out.assign(reinterpret_cast<const char*>(text.data()), len);
  wipe(text);
  return kOk;
}

// A memo slot image holding `text` (cut to the memo size).
Status File::seal_memo(uint32_t pos, std::string_view text, std::vector<uint8_t>& ms) const {
  ms.assign(memo_slot_size_, 0);
  const std::string_view m = text.substr(0, def_->memo_size);
  const uint32_t mbody = memo_body_offset();
  st16(ms.data(), uint16_t(m.size()));
  if (!m.empty()) std::memcpy(ms.data() + mbody, m.data(), m.size());
  if (!enciphered_) return kOk;
  if (!fill_random(std::span<uint8_t>(ms.data() + 2, kNonceSize))) return kIoError;
  uint8_t aad[7];
  st32(aad, pos);
  aad[4] = 'M';
  st16(aad + 5, uint16_t(m.size()));
  const auto tag =
      aead_seal(cipher_key_.data(), ms.data() + 2, aad, std::span<uint8_t>(ms.data() + mbody, def_->memo_size));
  std::memcpy(ms.data() + mbody + def_->memo_size, tag.data(), kTagSize);
  return kOk;
}

// Reads record `pos` into `out` (and its memo); kRecordNotFound when the
// slot holds no record, kInvalidDataFile when it is damaged (its position
// is then damaged_pos()).
Status File::read_slot(uint32_t pos, std::vector<uint8_t>& out, std::string* memo) {
  const uint32_t hw = ld32(hdr_.data() + 32);
  if (pos == 0 || pos > hw) return kRecordNotFound;
  std::vector<uint8_t>& slot = slot_buf_;
  slot.resize(slot_size_);
  if (Status s = read_all(dat_fd_, slot.data(), slot_size_, off_t(kDataHeaderSize) + off_t(pos - 1) * slot_size_);
      !s.ok())
    return s;
  out.resize(def_->record_length);
  if (Status s = open_slot(pos, slot.data(), out.data()); !s.ok()) {
    if (s == kInvalidDataFile) damaged_pos_ = pos;
    return s;
  }
  if (memo && mem_fd_ >= 0) {
    std::vector<uint8_t>& ms = slot_buf_;
    ms.resize(memo_slot_size_);
    if (Status s = read_all(mem_fd_, ms.data(), ms.size(), off_t(kMemoHeaderSize) + off_t(pos - 1) * memo_slot_size_);
        !s.ok()) {
      // A memo never written reads as empty.
      if (s != kInvalidDataFile) return s;
      ms.assign(memo_slot_size_, 0);
    }
    if (Status s = open_memo(pos, ms.data(), *memo); !s.ok()) {
      damaged_pos_ = pos;
      return s;
    }
  } else if (memo) {
    memo->clear();
  }
  return kOk;
}

Status File::write_slot(uint32_t pos, const uint8_t* rec_bytes, const std::string* memo, uint8_t state,
                        uint32_t next_free) {
  std::vector<uint8_t> slot(slot_size_, 0);
  slot[0] = state;
  st32(slot.data() + 1, next_free);
  if (rec_bytes) {
    std::memcpy(slot.data() + body_offset(), rec_bytes, def_->record_length);
    if (Status s = seal_slot(pos, slot.data()); !s.ok()) return s;
  }
  if (Status s = write_all(dat_fd_, slot.data(), slot.size(), off_t(kDataHeaderSize) + off_t(pos - 1) * slot_size_);
      !s.ok())
    return s;
  if (mem_fd_ >= 0) {
    std::vector<uint8_t> ms;
    if (Status s = seal_memo(pos, memo ? std::string_view(*memo) : std::string_view(), ms); !s.ok()) return s;
    if (Status s = write_all(mem_fd_, ms.data(), ms.size(), off_t(kMemoHeaderSize) + off_t(pos - 1) * memo_slot_size_);
        !s.ok())
      return s;
  }
  return kOk;
}

// ---- Updates: undo, commit, recovery ------------------------------------------------

// Starts an update of slot `pos` (structure lock held for writing, header
// fresh): marks the keys dirty and saves the slot's image (`slot_image`
// when the caller has read it) and the header counters in the undo area
// (invariant I5).
Status File::begin_update(uint32_t pos, const uint8_t* slot_image) {
  keys_.set_dirty(true, 0);
  return write_undo(pos, slot_image);
}

// Saves slot `pos`'s image and the header counters in the undo area.
// `slot_image`: the slot as the caller has just read it under the same
// lock, else it is read here.
Status File::write_undo(uint32_t pos, const uint8_t* slot_image) {
  const uint32_t hw = ld32(hdr_.data() + 32);
  std::vector<uint8_t> undo(kUndoImageOffset - kUndoOffset + slot_size_ + memo_slot_size_, 0);
  uint8_t* u = undo.data();
  st32(u + 4, pos);
  std::memcpy(u + 8, hdr_.data() + 32, 12);  // high water, records, free head
  st32(u + 24, memo_slot_size_ ? 1 : 0);
  uint8_t* img = u + (kUndoImageOffset - kUndoOffset);
  if (pos <= hw) {
    if (slot_image) std::memcpy(img, slot_image, slot_size_);
    else if (Status s = read_all(dat_fd_, img, slot_size_, off_t(kDataHeaderSize) + off_t(pos - 1) * slot_size_);
             !s.ok())
      return s;
    if (mem_fd_ >= 0) {
      const off_t moff = off_t(kMemoHeaderSize) + off_t(pos - 1) * memo_slot_size_;
      Status s = read_all(mem_fd_, img + slot_size_, memo_slot_size_, moff);
      if (s == kInvalidDataFile) std::memset(img + slot_size_, 0, memo_slot_size_);
      else if (!s.ok()) return s;
    }
  }
  uint32_t crc = crc32(u + 4, 16);
  crc = crc32(img, slot_size_ + memo_slot_size_, crc);
  st32(u + 20, crc);
  st32(u, kUndoMagic);
  return write_all(dat_fd_, undo.data(), undo.size(), kUndoOffset);
}

Status File::write_header() {
  uint8_t* h = hdr_.data();
  st32(h + 56, crc32(h, 56));
  st32(h + kUndoOffset, 0);
  // One write covers the counters and the undo marker.
  return write_all(dat_fd_, h, kUndoOffset + 4, 0);
}

// The commit point of an update. Before the header is written an error
// means the change is not made (the caller undoes it); once it is written
// the change stands, and a disk that then fails to confirm it in
// sync_after_commit() gives kNotConfirmed: the change may or may not
// survive a crash.
Status File::commit_update() {
  uint8_t* h = hdr_.data();
  st64(h + 48, ld64(h + 48) + 1);
  if (Status s = write_header(); !s.ok()) return s;
  stage(4);
  keys_.set_dirty(false, ld64(h + 48));
  commit_gen_ = ld64(h + 48);
  keys_.note_committed(commit_gen_);
  unsynced_ = true;
  return kOk;
}

// After a commit: lets the other stations go on, then (unless writes are
// deferred) waits until the update is on disk. Waiting outside the
// structure lock keeps readers and other writers from queueing behind the
// flush, and one flush covers the updates of every station that committed
// before it began (sync_through).
Status File::sync_after_commit(Lock& lock) {
  lock.unlock();
  if (store_->sync_writes && !sync_through(commit_gen_).ok()) return kNotConfirmed;  // in place, maybe not on disk
  return kOk;
}

// Group commit (record/format.h, the key file's header): returns once the
// updates up to data generation `generation` are on disk, flushing them
// itself only when fewer than two other stations are flushing already.
Status File::sync_through(uint64_t generation) {
  uint32_t* flushes = keys_.flushes_word();
  if (!flushes) return sync();
  std::atomic_ref<uint32_t> count(*flushes);
  for (;;) {
    // Read the count before looking, so a flush that ends in between
    // makes the sleep below return at once.
    const uint32_t seen = count.load(std::memory_order_acquire);
    if (keys_.synced() >= generation) break;
    int64_t slot = -1;
    for (int64_t i = 0; i < kSyncSlots && slot < 0; ++i)
      if (ofd_lock(dat_fd_, F_WRLCK, kLockSync + i, 1, false)) slot = kLockSync + i;
    if (slot >= 0) {
      Status s = kOk;
      if (keys_.synced() < generation) {
        stage(21);
        // Every update up to `through` made its writes before it stored
        // its generation, so this flush covers them all.
        const uint64_t through = std::max(keys_.committed(), generation);
        s = sync_data(dat_fd_);
        if (s.ok() && mem_fd_ >= 0) s = sync_data(mem_fd_);
        if (s.ok()) keys_.note_synced(through);
      }
      ofd_lock(dat_fd_, F_UNLCK, slot, 1, false);
      // Counted after the lock is free, so a station that failed to get it
      // and is about to sleep either sees the new count or is woken.
      count.fetch_add(1, std::memory_order_release);
      ::syscall(SYS_futex, flushes, FUTEX_WAKE, INT_MAX, nullptr, nullptr, 0);
      if (!s.ok()) return s;
      break;
    }
    // Two other stations are flushing: sleep until one is done. The limit
    // covers a station killed while flushing, which wakes nobody.
    struct timespec limit {0, 5'000'000};
    ::syscall(SYS_futex, flushes, FUTEX_WAIT, seen, &limit, nullptr, 0);
  }
  unsynced_ = false;
  return kOk;
}

// After an update failed before its commit: puts the slot and counters back
// from the undo area and rebuilds the keys at once, so an error return
// means the change is not in the file. Should that fail too, the undo area
// stays and the next access of any station puts it back.
Status File::undo_failed(Status why) {
  recover().ignore();
  return finish(why);
}

Status File::sync() {
  if (!unsynced_) return kOk;
  if (Status s = sync_data(dat_fd_); !s.ok()) return s;
  if (mem_fd_ >= 0)
    if (Status s = sync_data(mem_fd_); !s.ok()) return s;
  unsynced_ = false;
  return kOk;
}

Status File::flush() {
  if (!is_open()) return finish(kFileNotOpen);
  return finish(sync());
}

// Puts back an update that was left unfinished and rebuilds the keys. The
// structure lock is held for writing.
Status File::recover() {
  if (Status s = read_header(); !s.ok()) return s;
  uint8_t* h = hdr_.data();
  if (ld32(h + kUndoOffset) == kUndoMagic) {
    std::vector<uint8_t> undo(kUndoImageOffset - kUndoOffset + slot_size_ + memo_slot_size_);
    if (Status s = read_all(dat_fd_, undo.data(), undo.size(), kUndoOffset); !s.ok()) return s;
    const uint8_t* u = undo.data();
    const uint8_t* img = u + (kUndoImageOffset - kUndoOffset);
    uint32_t crc = crc32(u + 4, 16);
    crc = crc32(img, slot_size_ + memo_slot_size_, crc);
    if (crc == ld32(u + 20)) {
      // The undo record is whole, so the slot may have been touched: put
      // the old image and counters back.
      const uint32_t pos = ld32(u + 4);
      const uint32_t old_hw = ld32(u + 8);
      if (pos == 0) return kInvalidDataFile;
      if (pos <= old_hw) {
        if (Status s = write_all(dat_fd_, img, slot_size_, off_t(kDataHeaderSize) + off_t(pos - 1) * slot_size_);
            !s.ok())
          return s;
        if (mem_fd_ >= 0 && ld32(u + 24)) {
          if (Status s = write_all(mem_fd_, img + slot_size_, memo_slot_size_,
                                   off_t(kMemoHeaderSize) + off_t(pos - 1) * memo_slot_size_);
              !s.ok())
            return s;
        }
      } else {
        // Slots added past the old end: drop them.
        if (::ftruncate(dat_fd_, off_t(kDataHeaderSize) + off_t(old_hw) * slot_size_) != 0) return errno_to_err(errno);
        if (mem_fd_ >= 0 && ::ftruncate(mem_fd_, off_t(kMemoHeaderSize) + off_t(old_hw) * memo_slot_size_) != 0)
          return errno_to_err(errno);
      }
      std::memcpy(h + 32, u + 8, 12);
    }
    st64(h + 48, ld64(h + 48) + 1);
    if (Status s = write_header(); !s.ok()) return s;
  } else if (crc32(h, 56) != ld32(h + 56)) {
    return kInvalidDataFile;
  }
  return rebuild_keys(true);
}

// Rebuilds the free list, the record count and every key from the slots.
Status File::rebuild_keys(bool in_place) {
  uint8_t* h = hdr_.data();
  const uint32_t hw = ld32(h + 32);
  struct stat st;
  if (::fstat(dat_fd_, &st) != 0) return errno_to_err(errno);
  if (uint64_t(st.st_size) < kDataHeaderSize + uint64_t(hw) * slot_size_) return kInvalidDataFile;
  const size_t nkeys = def_->keys.size();
  EntrySorter sorter(store_->dir(), entry_sizes_, store_->sort_budget);
  uint32_t live = 0, free_head = 0;
  std::vector<uint32_t> free_slots;
  // Slots and memos that cannot be read are set aside, never given up on the
  // whole file: their bytes go to NAME.BAD, the slot becomes free.
  std::string aside;
  std::vector<uint32_t> bad_memos;
  auto hex_line = [&aside](uint32_t pos, const char* what, const uint8_t* b, size_t n) {
    static const char digits[] = "0123456789ABCDEF";
    aside += "position " + std::to_string(pos) + " " + what + " ";
    for (size_t i = 0; i < n; ++i) aside += digits[b[i] >> 4], aside += digits[b[i] & 15];
    aside += '\n';
  };
  uint32_t bad_slots = 0;
  const uint32_t per_chunk = std::max<uint32_t>(1, (1u << 20) / slot_size_);
  std::vector<uint8_t> chunk(size_t(per_chunk) * slot_size_);
  std::vector<uint8_t> recbuf(def_->record_length);
  std::vector<uint8_t> ms(memo_slot_size_);
  std::string memo_text, e;
  for (uint32_t first = 1; first <= hw; first += per_chunk) {
    const uint32_t n = std::min(per_chunk, hw - first + 1);
    if (Status s = read_all(dat_fd_, chunk.data(), size_t(n) * slot_size_,
                            off_t(kDataHeaderSize) + off_t(first - 1) * slot_size_);
        !s.ok())
      return s;
    for (uint32_t i = 0; i < n; ++i) {
      const uint8_t* slot = chunk.data() + size_t(i) * slot_size_;
      const uint32_t pos = first + i;
      const Status rs = open_slot(pos, slot, recbuf.data());
      if (rs == kRecordNotFound) {
        free_slots.push_back(pos);
        continue;
      }
      if (!rs.ok()) {
        hex_line(pos, "record", slot, slot_size_);
        ++bad_slots;
        free_slots.push_back(pos);
        continue;
      }
      if (mem_fd_ >= 0) {
        Status s = read_all(mem_fd_, ms.data(), ms.size(), off_t(kMemoHeaderSize) + off_t(pos - 1) * memo_slot_size_);
        if (s == kInvalidDataFile) ms.assign(memo_slot_size_, 0), s = kOk;  // never written: empty
        if (!s.ok()) return s;
        if (!open_memo(pos, ms.data(), memo_text).ok()) {
          hex_line(pos, "memo", ms.data(), ms.size());
          bad_memos.push_back(pos);
        }
      }
      ++live;
      const uint8_t* r = recbuf.data();
      for (size_t k = 0; k < nkeys; ++k) {
        e.clear();
        if (!encode_key(*def_->keys[k], std::span<const uint8_t>(r, def_->record_length), e)) continue;
        append_position(e, pos);
        if (Status s = sorter.add(int(k), e); !s.ok()) return s;
      }
    }
  }
  wipe(recbuf);
  set_aside_ = bad_slots + uint32_t(bad_memos.size());
  if (!aside.empty()) {
    // The set-aside copy is on disk before any slot is given up.
    const std::string bpath = with_ext(data_path(*store_, *def_), ".BAD");
    // The group's like the data file, so the next station's user can add
    // to it after a later rebuild.
    const int bfd = open_station_file(bpath, O_WRONLY | O_APPEND | O_NOFOLLOW);
    if (bfd < 0) {
      const int e = errno;
      return denied(errno_to_err(e), bpath, e);
    }
    struct stat bst;
    Status s = ::fstat(bfd, &bst) == 0 ? Status(kOk) : Status(errno_to_err(errno));
    if (s.ok()) {
      const std::string head = std::string(bst.st_size == 0 ? "# Unreadable records set aside from " : "# Later, from ") +
                               def_->file_name + ": the slot's bytes in hex, by record position\n";
      aside.insert(0, head);
      s = write_all(bfd, aside.data(), aside.size(), long(bst.st_size));
    }
    if (s.ok() && ::fdatasync(bfd) != 0) s = errno_to_err(errno);
    ::close(bfd);
    if (!s.ok()) return s;
    std::vector<uint8_t> empty_memo;
    for (uint32_t pos : bad_memos) {
      if (Status s2 = seal_memo(pos, {}, empty_memo); !s2.ok()) return s2;
      if (Status s2 = write_all(mem_fd_, empty_memo.data(), empty_memo.size(),
                                off_t(kMemoHeaderSize) + off_t(pos - 1) * memo_slot_size_);
          !s2.ok())
        return s2;
    }
  }
  std::vector<uint8_t>().swap(chunk);
  // Free list, lowest positions first.
  for (auto it = free_slots.rbegin(); it != free_slots.rend(); ++it) {
    uint8_t hd[kSlotOverhead] = {kSlotFree};
    st32(hd + 1, free_head);
    if (Status s = write_all(dat_fd_, hd, sizeof hd, off_t(kDataHeaderSize) + off_t(*it - 1) * slot_size_); !s.ok())
      return s;
    free_head = *it;
  }
  st32(h + 36, live);
  st32(h + 40, free_head);
  st64(h + 48, ld64(h + 48) + 1);
  if (Status s = write_header(); !s.ok()) return s;
  if (Status s = sorter.finish(); !s.ok()) return s;
  std::vector<uint64_t> counts;
  for (size_t k = 0; k < nkeys; ++k) counts.push_back(sorter.count(int(k)));
  const std::string kpath = with_ext(data_path(*store_, *def_), ".KEY");
  if (!in_place) {
    keys_.close();
    ::unlink(kpath.c_str());
  } else if (!keys_.is_open()) {
    // Rewriting in place needs the file open; a missing or unreadable one
    // is simply written anew.
    if (!keys_.open(kpath, def_->layout_hash(), entry_sizes_).ok()) keys_.close();
  }
  if (Status s = keys_.build(kpath, def_->layout_hash(), ld64(h + 48), entry_sizes_, counts,
                             [&](int k, const KeyFile::Sink& sink) { return sorter.read(k, nullptr, sink); });
      !s.ok())
    return denied(s, kpath, key_access_errno(kpath));
  if (::fdatasync(dat_fd_) != 0) return errno_to_err(errno);
  keys_ok_ = true;
  seq_.kgen = 0;
  return kOk;
}

Status File::build() {
  if (!is_open()) return finish(kFileNotOpen);
  if (mode_ != Mode::Exclusive) return finish(kExclusiveRequired);
  Lock lock(*this, true);
  return finish(recover());
}

Status File::empty() {
  if (!is_open()) return finish(kFileNotOpen);
  if (mode_ != Mode::Exclusive) return finish(kExclusiveRequired);
  Lock lock(*this, true);
  if (Status s = read_header(); !s.ok()) return finish(s);
  uint8_t* h = hdr_.data();
  std::memset(h + 32, 0, 12);
  st64(h + 48, ld64(h + 48) + 1);
  if (Status s = write_header(); !s.ok()) return finish(s);
  if (::ftruncate(dat_fd_, kDataHeaderSize) != 0) return finish(errno_to_err(errno));
  if (mem_fd_ >= 0 && ::ftruncate(mem_fd_, kMemoHeaderSize) != 0) return finish(errno_to_err(errno));
  last_pos_ = 0;
  seq_ = Seq{};
  return finish(rebuild_keys(false));
}

// ---- Batches -------------------------------------------------------------------------

struct File::Batch {
  std::string work_dir;            // where the new key file and sort runs go
  uint32_t old_hw = 0;             // high water before the batch
  uint64_t old_gen = 0;            // generation before the batch
  uint32_t added = 0;              // records added
  uint32_t flushed = 0;            // of them written to the file
  std::vector<uint8_t> chunk;      // slots not yet written
  std::vector<uint8_t> memo_chunk; // their memo slots
  std::unique_ptr<EntrySorter> sorter;
  std::string new_keys;            // path of the new key file while it exists
};

namespace {
constexpr size_t kBatchChunk = size_t(4) << 20;  // bytes of slots written at once
}  // namespace

Status File::begin_batch(const std::string& work_dir) {
  if (!is_open()) return finish(kFileNotOpen);
  if (mode_ != Mode::Exclusive) return finish(kExclusiveRequired);
  if (!keys_ok_) return finish(kKeysMustBeRebuilt);
  if (batch_) abort_batch();
  {
    Lock lock(*this, true);
    if (Status s = prepare_write(); !s.ok()) return finish(s);
  }
  auto b = std::make_unique<Batch>();
  b->work_dir = work_dir;
  b->old_hw = ld32(hdr_.data() + 32);
  b->old_gen = ld64(hdr_.data() + 48);
  b->sorter = std::make_unique<EntrySorter>(work_dir, entry_sizes_, store_->sort_budget);
  // Slots beyond the old end mean nothing until the header says so; the
  // undo record makes an interrupted batch cut them off again.
  if (Status s = write_undo(b->old_hw + 1); !s.ok()) return finish(s);
  if (::fdatasync(dat_fd_) != 0) {
    const Status s = errno_to_err(errno);
    write_header().ignore();
    return finish(s);
  }
  batch_ = std::move(b);
  stage(11);
  return finish(kOk);
}

uint32_t File::batch_first() const { return batch_ ? batch_->old_hw + 1 : 0; }

Status File::batch_add(std::span<const uint8_t> r, const std::string* memo) {
  if (!batch_) return finish(kFileNotOpen);
  Batch& b = *batch_;
  if (uint64_t(b.old_hw) + b.added + 1 >= 0xFFFFFFF0u) return finish(kDiskFull);
  const uint32_t pos = b.old_hw + 1 + b.added;
  const size_t rl = def_->record_length;
  const size_t at = b.chunk.size();
  b.chunk.resize(at + slot_size_, 0);
  uint8_t* slot = b.chunk.data() + at;
  slot[0] = kSlotLive;
  std::memcpy(slot + body_offset(), r.data(), rl);
  if (Status s = seal_slot(pos, slot); !s.ok()) return finish(s);
  if (mem_fd_ >= 0) {
    std::vector<uint8_t> ms;
    if (Status s = seal_memo(pos, memo ? std::string_view(*memo) : std::string_view(), ms); !s.ok()) return finish(s);
    b.memo_chunk.insert(b.memo_chunk.end(), ms.begin(), ms.end());
  }
  std::string e;
  for (size_t k = 0; k < def_->keys.size(); ++k) {
    e.clear();
    if (!encode_key(*def_->keys[k], r, e)) continue;
    append_position(e, pos);
    if (Status s = b.sorter->add(int(k), e); !s.ok()) return finish(s);
  }
  ++b.added;
  if (b.chunk.size() + slot_size_ > kBatchChunk) return finish(flush_batch());
  return finish(kOk);
}

// Writes the slots collected so far after the ones already written.
Status File::flush_batch() {
  Batch& b = *batch_;
  if (b.chunk.empty()) return kOk;
  const uint32_t n = uint32_t(b.chunk.size() / slot_size_);
  const uint32_t first = b.old_hw + b.flushed;  // slots before this one
  if (Status s = write_all(dat_fd_, b.chunk.data(), b.chunk.size(), off_t(kDataHeaderSize) + off_t(first) * slot_size_);
      !s.ok())
    return s;
  if (mem_fd_ >= 0)
    if (Status s = write_all(mem_fd_, b.memo_chunk.data(), b.memo_chunk.size(),
                             off_t(kMemoHeaderSize) + off_t(first) * memo_slot_size_);
        !s.ok())
      return s;
  b.flushed += n;
  b.chunk.clear();
  b.memo_chunk.clear();
  stage(12);
  return kOk;
}

Status File::batch_record(uint32_t pos, std::vector<uint8_t>& out) {
  if (!batch_) return finish(kFileNotOpen);
  if (Status s = flush_batch(); !s.ok()) return finish(s);
  if (pos == 0 || pos > batch_->old_hw + batch_->flushed) return finish(kRecordNotFound);
  std::vector<uint8_t> slot(slot_size_);
  if (Status s = read_all(dat_fd_, slot.data(), slot_size_, off_t(kDataHeaderSize) + off_t(pos - 1) * slot_size_);
      !s.ok())
    return finish(s);
  out.resize(def_->record_length);
  return finish(open_slot(pos, slot.data(), out.data()));
}

Status File::commit_batch(Clash& clash) {
  if (!batch_) return finish(kFileNotOpen);
  Batch& b = *batch_;
  auto fail = [&](Status s, bool keys_replaced) {
    if (s != kDuplicateKey) rollback_batch(keys_replaced).ignore();
    return finish(s);
  };
  if (Status s = flush_batch(); !s.ok()) return fail(s, false);
  std::vector<uint8_t>().swap(b.chunk);
  std::vector<uint8_t>().swap(b.memo_chunk);
  if (::fdatasync(dat_fd_) != 0) return fail(errno_to_err(errno), false);
  if (mem_fd_ >= 0 && ::fdatasync(mem_fd_) != 0) return fail(errno_to_err(errno), false);
  stage(13);
  if (Status s = b.sorter->finish(); !s.ok()) return fail(s, false);

  // The new keys: the old trees merged with the batch's entries, checked
  // for unique values on the way.
  const size_t nkeys = def_->keys.size();
  std::vector<uint64_t> counts;
  for (size_t k = 0; k < nkeys; ++k) counts.push_back(uint64_t(keys_.entries(int(k))) + b.sorter->count(int(k)));
  std::mutex clash_mu;
  clash = Clash{};
  auto feed = [&](int k, const KeyFile::Sink& sink) -> Status {
    KeyFile::Pos p = keys_.first(k);
    EntrySorter::Source old = [&]() -> std::string_view {
      if (!p.valid()) return {};
      const std::string_view e = keys_.entry(k, p);
      p = keys_.next(k, p);
      return e;
    };
    const bool unique = def_->keys[size_t(k)]->unique;
    const size_t kw = entry_sizes_[size_t(k)] - 4;
    std::string prev;
    Status s = b.sorter->read(k, &old, [&](std::string_view e) -> Status {
      if (unique) {
        if (!prev.empty() && std::memcmp(prev.data(), e.data(), kw) == 0 && entry_position(e) > b.old_hw) {
          std::lock_guard<std::mutex> g(clash_mu);
          if (clash.key < 0 || k < clash.key) clash = Clash{k, entry_position(prev), entry_position(e)};
          return kDuplicateKey;
        }
        prev.assign(e);
      }
      return sink(e);
    });
    if (s.ok() && keys_.damaged()) s = kKeysMustBeRebuilt;
    return s;
  };
  b.new_keys = b.work_dir + "/" + std::string(def_->file_name) + ".newkeys";
  ::unlink(b.new_keys.c_str());
  {
    KeyFile nk;
    Status s = nk.build(b.new_keys, def_->layout_hash(), b.old_gen + 1, entry_sizes_, counts, feed);
    if (s.ok()) s = nk.sync();
    if (!s.ok()) {
      ::unlink(b.new_keys.c_str());
      b.new_keys.clear();
      if (clash.key >= 0) s = kDuplicateKey;
      return fail(s, false);
    }
  }
  b.sorter.reset();
  stage(14);

  // In place: the new key file first (its generation is one ahead, so the
  // old data header does not accept it), then the header that commits.
  const std::string kpath = with_ext(data_path(*store_, *def_), ".KEY");
  if (::rename(b.new_keys.c_str(), kpath.c_str()) != 0) return fail(errno_to_err(errno), false);
  b.new_keys.clear();
  keys_.close();
  stage(15);
  uint8_t* h = hdr_.data();
  st32(h + 32, b.old_hw + b.added);
  st32(h + 36, ld32(h + 36) + b.added);
  st64(h + 48, b.old_gen + 1);
  if (Status s = write_header(); !s.ok()) return fail(s, true);
  if (::fdatasync(dat_fd_) != 0) return fail(errno_to_err(errno), true);
  stage(16);
  sync_dir(data_path(*store_, *def_));
  batch_.reset();
  // Committed: what follows cannot undo it.
  if (Status s = keys_.open(kpath, def_->layout_hash(), entry_sizes_); !s.ok()) {
    keys_ok_ = false;
    return finish(s);
  }
  keys_ok_ = true;
  seq_ = Seq{};
  return finish(kOk);
}

// Puts the file back as it was before the batch: the slots cut off, the
// header's counters and generation as before; the keys rebuilt when the
// old key file was already replaced.
Status File::rollback_batch(bool keys_replaced) {
  if (!batch_) return kOk;
  Batch& b = *batch_;
  if (!b.new_keys.empty()) ::unlink(b.new_keys.c_str());
  const uint32_t old_hw = b.old_hw;
  const uint64_t old_gen = b.old_gen;
  batch_.reset();
  Status s = kOk;
  if (keys_replaced) {
    // recover() reads the undo record, cuts the slots off and rebuilds.
    s = recover();
  } else {
    if (::ftruncate(dat_fd_, off_t(kDataHeaderSize) + off_t(old_hw) * slot_size_) != 0) s = errno_to_err(errno);
    if (s.ok() && mem_fd_ >= 0 &&
        ::ftruncate(mem_fd_, off_t(kMemoHeaderSize) + off_t(old_hw) * memo_slot_size_) != 0)
      s = errno_to_err(errno);
    if (s.ok()) {
      // The counters in hdr_ are still the old ones.
      st32(hdr_.data() + 32, old_hw);
      st64(hdr_.data() + 48, old_gen);
      s = write_header();
    }
    if (s.ok() && ::fdatasync(dat_fd_) != 0) s = errno_to_err(errno);
  }
  return s;
}

void File::abort_batch() {
  if (batch_) rollback_batch(false).ignore();
  store_->set_error(kOk).ignore();
}

// ---- Reads ---------------------------------------------------------------------------

// Called with the structure lock held for reading: picks up other stations'
// key pages and repairs an update that a dead process left unfinished.
Status File::prepare_read(Lock& lock) {
  if (!keys_ok_) return kKeysMustBeRebuilt;
  if (Status s = keys_.refresh(); !s.ok()) return s;
  if (!keys_.dirty()) return kOk;
  // An update was left unfinished by a process that died holding the lock.
  if (!lock.upgrade()) return kIoError;
  if (Status s = keys_.refresh(); !s.ok()) return s;
  if (keys_.dirty())
    if (Status s = recover(); !s.ok()) return s;
  lock.downgrade();
  return kOk;
}

uint32_t File::records() {
  if (!is_open()) {
    finish(kFileNotOpen).ignore();
    return 0;
  }
  Lock lock(*this, false);
  if (Status s = read_header(); !s.ok()) {
    finish(s).ignore();
    return 0;
  }
  finish(kOk).ignore();
  return ld32(hdr_.data() + 36);
}

std::string File::key_value(const KeyDef& k, bool force) {
  std::string v;
  if (!encode_key(k, rec.bytes(), v) && force) {
    KeyDef all = k;
    all.skip_blank = false;
    encode_key(all, rec.bytes(), v);
  }
  return v;
}

Status File::set(const KeyDef& k) {
  const int ki = def_->key_index(k);
  if (ki < 0) return finish(kInvalidKeyDeclaration);
  seq_ = Seq{};
  seq_.key = ki;
  seq_.kind = Seq::Ends;
  return finish(is_open() ? kOk : kFileNotOpen);
}

Status File::set_from(const KeyDef& k) {
  const int ki = def_->key_index(k);
  if (ki < 0) return finish(kInvalidKeyDeclaration);
  seq_ = Seq{};
  seq_.key = ki;
  seq_.kind = Seq::Split;
  seq_.lo = seq_.hi = key_value(k, true);
  append_position(seq_.lo, 0);
  append_position(seq_.hi, 0xFFFFFFFFu);
  return finish(is_open() ? kOk : kFileNotOpen);
}

Status File::set_from(const KeyDef& k, int32_t pos) {
  const int ki = def_->key_index(k);
  if (ki < 0) return finish(kInvalidKeyDeclaration);
  seq_ = Seq{};
  seq_.key = ki;
  seq_.kind = Seq::Split;
  seq_.lo = key_value(k, true);
  append_position(seq_.lo, uint32_t(pos));
  seq_.hi = seq_.lo;
  return finish(is_open() ? kOk : kFileNotOpen);
}

// The entry a NEXT would read from sequence `s` (lock held).
KeyFile::Pos File::forward(Seq& s) {
  switch (s.kind) {
    case Seq::None:
    case Seq::AfterLast: return {};
    case Seq::Ends:
    case Seq::BeforeFirst: return keys_.first(s.key);
    case Seq::Split: return keys_.lower_bound(s.key, s.lo);
    case Seq::At:
      if (s.kgen == keys_.key_generation() && s.pos.valid()) return keys_.next(s.key, s.pos);
      return keys_.upper_bound(s.key, s.at);
  }
  return {};
}

// The entry a PREVIOUS would read from sequence `s` (lock held).
KeyFile::Pos File::backward(Seq& s) {
  switch (s.kind) {
    case Seq::None:
    case Seq::BeforeFirst: return {};
    case Seq::Ends:
    case Seq::AfterLast: return keys_.last(s.key);
    case Seq::Split: {
      const KeyFile::Pos q = keys_.upper_bound(s.key, s.hi);
      return q.valid() ? keys_.prev(s.key, q) : keys_.last(s.key);
    }
    case Seq::At: {
      if (s.kgen == keys_.key_generation() && s.pos.valid()) return keys_.prev(s.key, s.pos);
      const KeyFile::Pos q = keys_.lower_bound(s.key, s.at);
      return q.valid() ? keys_.prev(s.key, q) : keys_.last(s.key);
    }
  }
  return {};
}

Status File::take_hold(uint32_t pos, double wait, bool& got) {
  got = ofd_lock_for(dat_fd_, F_WRLCK, kLockHold + pos, wait);
  if (got && held_pos_ && held_pos_ != pos) ofd_lock(dat_fd_, F_UNLCK, kLockHold + held_pos_, 1, false);
  if (got) held_pos_ = pos;
  return kOk;
}

// Whether the read-ahead holds the records that follow the sequence's
// place in direction `fwd`, as the file stands now: the sequence stands
// where it stood when they were read (none served yet) or on the last one
// served, and no station has changed the file since.
bool File::ahead_valid(bool fwd) const {
  const Ahead& a = ahead_;
  if (a.key != seq_.key || a.fwd != fwd || a.from_kind == Seq::None || !keys_ok_) return false;
  if (a.next > 0) {
    if (seq_.kind != Seq::At || seq_.at != a.items[a.next - 1].entry) return false;  // set elsewhere since
  } else if (seq_.kind != a.from_kind || (seq_.kind == Seq::At && seq_.at != a.from_at) ||
             (seq_.kind == Seq::Split && (seq_.lo != a.from_lo || seq_.hi != a.from_hi))) {
    return false;
  }
  return keys_.key_generation() == a.kgen && !keys_.dirty();
}

uint64_t File::change_mark() const {
  if (!is_open() || !keys_ok_ || keys_.dirty()) return 0;
  return keys_.key_generation();
}

void File::Whole::unmap() {
  if (map) ::munmap(const_cast<uint8_t*>(map), map_len);
  map = nullptr;
  map_len = 0;
  valid = false;
  reads = 0;
}

void File::read_whole_when_small(bool on) {
  whole_.unmap();
  whole_.enabled = on;
}

// With the structure lock held: whether the whole-file copy holds the data
// slots as they stand. Every ADD, PUT and DELETE bumps the key generation
// and sets the dirty mark while it works, as for the read-ahead.
bool File::whole_current() const {
  return whole_.valid && keys_ok_ && whole_.kgen == keys_.key_generation() && !keys_.dirty();
}

// With the structure lock held and the header's counters fresh, before a
// record is read by itself: counts the read, and once a few have been read
// since the mapping was last current, maps the slots as they stand. The
// mapping is only read while the file is as it was then, so no station can
// have shortened it meanwhile.
void File::consider_whole() {
  Whole& w = whole_;
  if (!w.enabled || mem_fd_ >= 0 || !keys_ok_ || keys_.dirty()) return;
  if (w.map) w.unmap();  // a change since: it starts again
  if (++w.reads < kReadsBeforeWhole) return;
  w.reads = 0;
  const uint32_t hw = ld32(hdr_.data() + 32);
  const size_t size = size_t(hw) * slot_size_;
  struct stat st;
  if (size == 0 || size > kWholeFileBytes || ::fstat(dat_fd_, &st) != 0 ||
      size_t(st.st_size) < kDataHeaderSize + size)
    return;  // read one by one
  void* m = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, dat_fd_, off_t(kDataHeaderSize));
  if (m == MAP_FAILED) return;
  w.map = static_cast<const uint8_t*>(m);
  w.map_len = size;
  w.valid = true;
  w.kgen = keys_.key_generation();
  w.slots = hw;
}

// read_slot() for a read under the structure lock: from the whole-file
// copy when it is current.
Status File::read_slot_shared(uint32_t pos, std::vector<uint8_t>& out, std::string* memo) {
  if (!whole_current()) consider_whole();
  if (!whole_current()) return read_slot(pos, out, memo);
  if (pos == 0 || pos > whole_.slots) return kRecordNotFound;
  out.resize(def_->record_length);
  if (Status s = open_slot(pos, whole_.map + size_t(pos - 1) * slot_size_, out.data()); !s.ok()) {
    if (s == kInvalidDataFile) damaged_pos_ = pos;
    return s;
  }
  if (memo) memo->clear();
  return kOk;
}

// Makes read-ahead item `i` the last record read and the sequence's place.
void File::serve_item(size_t i) {
  AheadItem& it = ahead_.items[i];
  std::memcpy(rec.bytes().data(), it.rec.data(), it.rec.size());
  rec.memo().swap(it.memo);
  last_pos_ = it.rpos;
  seq_.kind = Seq::At;
  seq_.at.assign(it.entry);
  seq_.pos = it.pos;
  seq_.kgen = ahead_.kgen;
}

// NEXT/PREVIOUS from the read-ahead; false when it cannot serve.
bool File::serve_ahead(bool fwd) {
  if (ahead_.next >= ahead_.count || !ahead_valid(fwd)) return false;
  serve_item(ahead_.next++);
  if (ahead_.next == ahead_.count) ahead_.wasted = 0;  // the whole run was used
  return true;
}

// The read of a NEXT (PREVIOUS, `fwd` false) without a hold, under one
// structure lock: the record the sequence moves to becomes the read-ahead's
// first item, not yet served; on a walk the records that follow it come
// after it. kRecordNotAvailable at the end of the key, which the read-ahead
// then remembers too. `looked` turns true once the lock is taken and the
// keys are sound enough to look in.
Status File::read_on(bool fwd, bool& looked) {
  Ahead& a = ahead_;
  looked = false;
  // A read that goes on from the last one in the same key and direction.
  const bool walking = seq_.kind == Seq::At && a.key == seq_.key && a.fwd == fwd;
  a.streak = walking ? a.streak + 1 : 0;
  if (!walking) a.wasted = a.quiet = 0;
  if (walking && a.next < a.count) {
    // The file changed under a run before the walk used it (the walker
    // writes as it goes, or a busy shop): read one at a time for a while,
    // longer each time it happens again, so a walk that changes every record
    // it reads costs no more reads than without a read-ahead.
    a.wasted = std::min(a.wasted + 1, 12u);
    a.quiet = 1u << a.wasted;
    a.streak = 0;
  }
  a.key = seq_.key;
  a.fwd = fwd;
  a.count = a.next = 0;
  a.at_end = false;
  a.from_kind = Seq::None;
  Lock lock(*this, false);
  if (Status s = prepare_read(lock); !s.ok()) return s;
  looked = true;
  const KeyFile::Pos p = fwd ? forward(seq_) : backward(seq_);
  const auto note_origin = [&] {
    a.from_kind = seq_.kind;
    a.from_lo = seq_.lo;
    a.from_hi = seq_.hi;
    a.from_at = seq_.at;
    a.kgen = keys_.key_generation();
  };
  if (!p.valid()) {
    if (keys_.damaged()) return kKeysMustBeRebuilt;
    note_origin();
    a.at_end = true;
    return kRecordNotAvailable;
  }
  const std::string_view e = keys_.entry(seq_.key, p);
  // A sequence only ever moves on in key order; anything else is a
  // damaged key file, never a reason to read the same records again.
  if (keys_.damaged() || (seq_.kind == Seq::At && (fwd ? e <= seq_.at : e >= seq_.at))) return kKeysMustBeRebuilt;
  if (Status s = load_counters(); !s.ok()) return s;
  if (a.items.empty()) a.items.resize(1);
  AheadItem& first = a.items[0];
  first.rpos = entry_position(e);
  Status s = read_slot_shared(first.rpos, first.rec, &first.memo);
  if (s == kRecordNotFound) s = kKeysMustBeRebuilt;  // a key entry without its record
  if (!s.ok()) return s;
  first.entry.assign(e);
  first.pos = p;
  note_origin();
  a.count = 1;
  if (walking && a.quiet > 0) --a.quiet;
  else if (walking && a.streak > 0) fill_ahead(fwd, p);
  return kOk;
}

// With the structure lock held, after reading the record at `from` as the
// read-ahead's first item: reads the records that follow it in the
// sequence's key after it, more the longer the walk goes on (from a list
// page's worth on). Anything unusual (a damaged key page or record, a key
// entry without its record) ends the run early; the NEXT that reaches it
// then reads it alone and reports it.
void File::fill_ahead(bool fwd, KeyFile::Pos from) {
  Ahead& a = ahead_;
  const size_t want = std::min<size_t>(size_t(8) << std::min(a.streak, 5u), 256);
  if (a.items.size() < want + 1) a.items.resize(want + 1);
  KeyFile::Pos p = from;
  const std::string* prev = &a.items[0].entry;
  const uint32_t damaged = damaged_pos_;
  while (a.count <= want) {
    const KeyFile::Pos q = fwd ? keys_.next(seq_.key, p) : keys_.prev(seq_.key, p);
    if (!q.valid()) {
      a.at_end = !keys_.damaged();
      break;
    }
    const std::string_view e = keys_.entry(seq_.key, q);
    if (keys_.damaged() || (fwd ? e <= *prev : e >= *prev)) break;
    AheadItem& it = a.items[a.count];
    it.rpos = entry_position(e);
    if (!read_slot_shared(it.rpos, it.rec, &it.memo).ok()) break;
    it.entry.assign(e);
    it.pos = q;
    prev = &it.entry;
    p = q;
    ++a.count;
  }
  damaged_pos_ = damaged;  // a record left for later is reported when it is read
  if ((a.walked += a.count) >= kWalkedBeforeRelease) {
    keys_.release_pages();
    a.walked = 0;
  }
}

// NEXT/PREVIOUS (read) and SKIP steps (no read).
Status File::move(bool fwd, bool read) {
  if (!is_open()) return kFileNotOpen;
  if (seq_.kind == Seq::None) return kRecordNotAvailable;
  const bool holding = read && hold_armed_;
  if (read && !holding) {
    if (serve_ahead(fwd)) return kOk;
    if (ahead_.at_end && ahead_.next == ahead_.count && ahead_valid(fwd)) return kRecordNotAvailable;
    bool looked = false;
    if (Status s = read_on(fwd, looked); !s.ok()) return s;
    // Read under the lock just now: served without looking again.
    serve_item(ahead_.next++);
    return kOk;
  }
  ahead_.streak = ahead_.wasted = ahead_.quiet = 0;
  ahead_.key = seq_.key;
  ahead_.fwd = fwd;
  ahead_.count = ahead_.next = 0;
  ahead_.at_end = false;
  ahead_.from_kind = Seq::None;
  using clock = std::chrono::steady_clock;
  const double wait = hold_wait_ < 0 ? store_->lock_wait() : hold_wait_;
  const auto until = clock::now() + std::chrono::duration<double>(wait);
  for (;;) {
    Lock lock(*this, false);
    if (Status s = prepare_read(lock); !s.ok()) return s;
    const KeyFile::Pos p = fwd ? forward(seq_) : backward(seq_);
    if (!p.valid()) return keys_.damaged() ? kKeysMustBeRebuilt : kRecordNotAvailable;
    const std::string e(keys_.entry(seq_.key, p));
    if (keys_.damaged() || (seq_.kind == Seq::At && (fwd ? e <= seq_.at : e >= seq_.at))) return kKeysMustBeRebuilt;
    const uint32_t pos = entry_position(e);
    if (holding && held_pos_ != pos) {
      bool got = false;
      take_hold(pos, 0, got).ignore();
      if (!got) {
        lock.unlock();
        if (clock::now() >= until) return kRecordHeld;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        continue;
      }
    }
    if (read) {
      Status s = read_record(pos);
      if (s == kRecordNotFound) s = kKeysMustBeRebuilt;  // a key entry without its record
      if (!s.ok()) return s;
    }
    seq_.kind = Seq::At;
    seq_.at = e;
    seq_.pos = p;
    seq_.kgen = keys_.key_generation();
    return kOk;
  }
}

Status File::next() { return finish(move(true, true)); }
Status File::previous() { return finish(move(false, true)); }

Status File::skip(int n) {
  Status s = kOk;
  for (; n > 0 && s.ok(); --n) {
    s = move(true, false);
    if (s == kRecordNotAvailable) seq_.kind = Seq::AfterLast, seq_.pos = {};
  }
  for (; n < 0 && s.ok(); ++n) {
    s = move(false, false);
    if (s == kRecordNotAvailable) seq_.kind = Seq::BeforeFirst, seq_.pos = {};
  }
  return finish(s == kRecordNotAvailable ? Status(kOk) : s);
}

bool File::eof() { return at_edge(true); }
bool File::bof() { return at_edge(false); }

// EOF (`fwd`) and BOF: whether a NEXT (PREVIOUS) would find no record. The
// look takes the lock that NEXT would take, so it reads that record for it
// (read_on), and the NEXT that follows takes it from the read-ahead while
// no station changes the file meanwhile. Damaged keys or a record that
// cannot be read are not the end: the caller's NEXT reports them.
bool File::at_edge(bool fwd) {
  if (!is_open() || seq_.kind == Seq::None) return true;
  if (ahead_valid(fwd)) {
    if (ahead_.next < ahead_.count) return false;
    if (ahead_.at_end) return true;
  }
  if (hold_armed_) {
    // The held NEXT reads under its own lock, taking the hold.
    Lock lock(*this, false);
    if (!prepare_read(lock).ok()) return true;
    const KeyFile::Pos p = fwd ? forward(seq_) : backward(seq_);
    return !p.valid() && !keys_.damaged();
  }
  const uint32_t damaged = damaged_pos_;
  bool looked = false;
  const Status s = read_on(fwd, looked);
  damaged_pos_ = damaged;
  return !looked || s == kRecordNotAvailable;
}

// With the structure lock held: reads record `pos` into the buffer (and
// its memo) as the last record read; the buffer stays as it was when that
// fails.
Status File::read_record(uint32_t pos) {
  if (whole_current()) {
    if (pos == 0 || pos > whole_.slots) return kRecordNotFound;
  } else {
    if (Status s = load_counters(); !s.ok()) return s;
    if (pos == 0 || pos > ld32(hdr_.data() + 32)) return kRecordNotFound;
  }
  if (Status s = read_slot_shared(pos, rec_buf_, &memo_buf_); !s.ok()) return s;
  std::memcpy(rec.bytes().data(), rec_buf_.data(), rec_buf_.size());
  rec.memo().swap(memo_buf_);
  last_pos_ = pos;
  hold_armed_ = false;
  return kOk;
}

Status File::get(int32_t pos) {
  if (!is_open()) return finish(kFileNotOpen);
  if (pos <= 0) return finish(kRecordNotFound);
  using clock = std::chrono::steady_clock;
  const double wait = hold_wait_ < 0 ? store_->lock_wait() : hold_wait_;
  const auto until = clock::now() + std::chrono::duration<double>(wait);
  for (;;) {
    Lock lock(*this, false);
    if (hold_armed_ && held_pos_ != uint32_t(pos)) {
      if (Status s = load_counters(); !s.ok()) return finish(s);
      if (uint32_t(pos) > ld32(hdr_.data() + 32)) return finish(kRecordNotFound);
      bool got = false;
      take_hold(uint32_t(pos), 0, got).ignore();
      if (!got) {
        lock.unlock();
        if (clock::now() >= until) return finish(kRecordHeld);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        continue;
      }
    }
    return finish(read_record(uint32_t(pos)));
  }
}

Status File::get(const KeyDef& k) {
  if (!is_open()) return finish(kFileNotOpen);
  const int ki = def_->key_index(k);
  if (ki < 0) return finish(kInvalidKeyDeclaration);
  std::string kv;
  if (!encode_key(k, rec.bytes(), kv)) return finish(kRecordNotFound);
  uint32_t pos = 0;
  {
    Lock lock(*this, false);
    if (Status s = prepare_read(lock); !s.ok()) return finish(s);
    std::string lo = kv;
    append_position(lo, 0);
    const KeyFile::Pos p = keys_.lower_bound(ki, lo);
    if (!p.valid()) return finish(kRecordNotFound);
    const std::string_view e = keys_.entry(ki, p);
    if (e.substr(0, kv.size()) != kv) return finish(kRecordNotFound);
    pos = entry_position(e);
    // Without a hold the record is read under the same lock.
    if (!hold_armed_) return finish(read_record(pos));
  }
  return get(int32_t(pos));
}

// With the structure lock held for writing: the other stations' key pages,
// the header's counters as they stand, and any update a dead process left
// unfinished put back.
Status File::prepare_write() {
  if (Status s = keys_.refresh(); !s.ok()) return s;
  if (Status s = load_counters(); !s.ok()) return s;
  if (keys_.dirty() || ld32(hdr_.data() + kUndoOffset) == kUndoMagic) return recover();
  return kOk;
}

// ---- Changes ---------------------------------------------------------------------------

Status File::entries_for(std::span<const uint8_t> r, uint32_t pos, std::vector<std::optional<std::string>>& out) {
  out.assign(def_->keys.size(), std::nullopt);
  for (size_t k = 0; k < def_->keys.size(); ++k) {
    std::string e;
    if (!encode_key(*def_->keys[k], r, e)) continue;
    append_position(e, pos);
    out[k] = std::move(e);
  }
  return kOk;
}

// kDuplicateKey when a unique key already holds one of `entries`' values
// for a record other than `own_pos`.
Status File::unique_clash(const std::vector<std::optional<std::string>>& entries, uint32_t own_pos) {
  for (size_t k = 0; k < def_->keys.size(); ++k) {
    if (!def_->keys[k]->unique || !entries[k]) continue;
    const std::string& e = *entries[k];
    std::string lo = e.substr(0, e.size() - 4);
    const size_t kl = lo.size();
    append_position(lo, 0);
    for (KeyFile::Pos p = keys_.lower_bound(int(k), lo); p.valid(); p = keys_.next(int(k), p)) {
      const std::string_view x = keys_.entry(int(k), p);
      if (x.substr(0, kl) != std::string_view(e).substr(0, kl)) break;
      if (entry_position(x) != own_pos) return kDuplicateKey;
    }
  }
  return keys_.damaged() ? kKeysMustBeRebuilt : kOk;
}

Status File::add() {
  if (!is_open()) return finish(kFileNotOpen);
  if (!keys_ok_) return finish(kKeysMustBeRebuilt);
  Lock lock(*this, true);
  if (Status s = prepare_write(); !s.ok()) return finish(s);
  uint8_t* h = hdr_.data();
  uint32_t hw = 0, free_head = 0, pos = 0, next_free = 0;
  for (int attempt = 0;; ++attempt) {
    hw = ld32(h + 32), free_head = ld32(h + 40);
    pos = free_head ? free_head : hw + 1;
    next_free = 0;
    if (!free_head) break;
    uint8_t sh[kSlotOverhead];
    bool sound = pos <= hw;
    if (sound) {
      if (Status s = read_all(dat_fd_, sh, sizeof sh, off_t(kDataHeaderSize) + off_t(pos - 1) * slot_size_); !s.ok())
        return finish(s);
      next_free = ld32(sh + 1);
      sound = sh[0] == kSlotFree && next_free <= hw;
    }
    if (sound) break;
    // A damaged free list: lay it anew from the slots (as BUILD does, the
    // structure lock is ours) and take its head.
    if (attempt > 0) return finish(kInvalidDataFile);
    if (Status s = rebuild_keys(true); !s.ok()) return finish(s);
  }
  if (!free_head && hw == 0xFFFFFFFEu) return finish(kDiskFull);
  std::vector<std::optional<std::string>> entries;
  entries_for(rec.bytes(), pos, entries).ignore();
  if (Status s = unique_clash(entries, 0); !s.ok()) return finish(s);
  if (Status s = begin_update(pos); !s.ok()) return undo_failed(s);
  stage(1);
  if (Status s = write_slot(pos, rec.bytes().data(), &rec.memo(), kSlotLive, 0); !s.ok()) return undo_failed(s);
  stage(2);
  for (size_t k = 0; k < entries.size(); ++k)
    if (entries[k])
      if (Status s = keys_.insert(int(k), *entries[k]); !s.ok()) return undo_failed(s);
  stage(3);
  if (free_head) {
    st32(h + 40, next_free);
  } else {
    st32(h + 32, hw + 1);
  }
  st32(h + 36, ld32(h + 36) + 1);
  if (Status s = commit_update(); !s.ok()) return undo_failed(s);
  last_pos_ = pos;
  return finish(sync_after_commit(lock));
}

Status File::put() {
  if (!is_open()) return finish(kFileNotOpen);
  if (!keys_ok_) return finish(kKeysMustBeRebuilt);
  if (last_pos_ == 0) return finish(kRecordNotAvailable);
  Lock lock(*this, true);
  if (Status s = prepare_write(); !s.ok()) return finish(s);
  const uint32_t pos = last_pos_;
  std::vector<uint8_t> old;
  if (Status s = read_slot(pos, old, nullptr); !s.ok()) return finish(s);
  std::vector<std::optional<std::string>> olde, newe;
  entries_for(old, pos, olde).ignore();
  entries_for(rec.bytes(), pos, newe).ignore();
  if (Status s = unique_clash(newe, pos); !s.ok()) return finish(s);
  if (Status s = begin_update(pos, slot_buf_.data()); !s.ok()) return undo_failed(s);  // the slot just read
  stage(1);
  if (Status s = write_slot(pos, rec.bytes().data(), &rec.memo(), kSlotLive, 0); !s.ok()) return undo_failed(s);
  stage(2);
  for (size_t k = 0; k < newe.size(); ++k) {
    if (olde[k] == newe[k]) continue;
    if (olde[k])
      if (Status s = keys_.erase(int(k), *olde[k]); !s.ok()) return undo_failed(s);
    if (newe[k])
      if (Status s = keys_.insert(int(k), *newe[k]); !s.ok()) return undo_failed(s);
  }
  stage(3);
  if (Status s = commit_update(); !s.ok()) return undo_failed(s);
  if (held_pos_ == pos) release();
  return finish(sync_after_commit(lock));
}

Status File::remove() {
  if (!is_open()) return finish(kFileNotOpen);
  if (!keys_ok_) return finish(kKeysMustBeRebuilt);
  if (last_pos_ == 0) return finish(kRecordNotAvailable);
  Lock lock(*this, true);
  if (Status s = prepare_write(); !s.ok()) return finish(s);
  const uint32_t pos = last_pos_;
  std::vector<uint8_t> old;
  if (Status s = read_slot(pos, old, nullptr); !s.ok()) return finish(s);
  std::vector<std::optional<std::string>> olde;
  entries_for(old, pos, olde).ignore();
  if (Status s = begin_update(pos, slot_buf_.data()); !s.ok()) return undo_failed(s);  // the slot just read
  stage(1);
  uint8_t* h = hdr_.data();
  if (Status s = write_slot(pos, nullptr, nullptr, kSlotFree, ld32(h + 40)); !s.ok()) return undo_failed(s);
  stage(2);
  for (size_t k = 0; k < olde.size(); ++k)
    if (olde[k])
      if (Status s = keys_.erase(int(k), *olde[k]); !s.ok()) return undo_failed(s);
  stage(3);
  st32(h + 40, pos);
  st32(h + 36, ld32(h + 36) - 1);
  if (Status s = commit_update(); !s.ok()) return undo_failed(s);
  if (held_pos_ == pos) release();
  return finish(sync_after_commit(lock));
}

// ---- Holds and duplicates ---------------------------------------------------------------

void File::hold(double seconds) {
  hold_armed_ = true;
  hold_wait_ = seconds;
  store_->set_error(is_open() ? kOk : kFileNotOpen).ignore();
}

void File::release() {
  if (held_pos_ && dat_fd_ >= 0) ofd_lock(dat_fd_, F_UNLCK, kLockHold + held_pos_, 1, false);
  held_pos_ = 0;
  hold_armed_ = false;
  store_->set_error(kOk).ignore();
}

bool File::duplicate(const KeyDef& k) {
  const int ki = def_->key_index(k);
  if (!is_open() || ki < 0 || !keys_ok_) return false;
  std::string kv;
  if (!encode_key(k, rec.bytes(), kv)) return false;
  Lock lock(*this, false);
  if (!prepare_read(lock).ok()) return false;
  std::string lo = kv;
  append_position(lo, 0);
  for (KeyFile::Pos p = keys_.lower_bound(ki, lo); p.valid(); p = keys_.next(ki, p)) {
    const std::string_view x = keys_.entry(ki, p);
    if (x.substr(0, kv.size()) != kv) break;
    if (entry_position(x) != last_pos_) return true;
  }
  return false;
}

bool File::duplicate() {
  for (const KeyDef* k : def_->keys)
    if (k->unique && duplicate(*k)) return true;
  return false;
}

// ---- Whole-file reads ---------------------------------------------------------------------

Status File::scan(const std::function<bool(uint32_t, std::span<const uint8_t>, const std::string&)>& fn) {
  if (!is_open()) return finish(kFileNotOpen);
  Lock lock(*this, false);
  if (Status s = read_header(); !s.ok()) return finish(s);
  const uint32_t hw = ld32(hdr_.data() + 32);
  const uint32_t per_chunk = std::max<uint32_t>(1, (1u << 20) / slot_size_);
  std::vector<uint8_t> chunk(size_t(per_chunk) * slot_size_);
  std::vector<uint8_t> buf(def_->record_length);
  std::string memo;
  for (uint32_t first = 1; first <= hw; first += per_chunk) {
    const uint32_t n = std::min(per_chunk, hw - first + 1);
    if (Status s = read_all(dat_fd_, chunk.data(), size_t(n) * slot_size_,
                            off_t(kDataHeaderSize) + off_t(first - 1) * slot_size_);
        !s.ok())
      return finish(s);
    for (uint32_t i = 0; i < n; ++i) {
      const uint8_t* slot = chunk.data() + size_t(i) * slot_size_;
      const Status rs = open_slot(first + i, slot, buf.data());
      if (rs == kRecordNotFound) continue;
      if (!rs.ok()) {
        damaged_pos_ = first + i;
        return finish(rs);
      }
      if (mem_fd_ >= 0) {
        std::vector<uint8_t> tmp;
        if (Status s = read_slot(first + i, tmp, &memo); !s.ok()) return finish(s);
      }
      if (!fn(first + i, buf, memo)) return finish(kOk);
    }
  }
  return finish(kOk);
}

std::span<const uint8_t> File::RecordSource::get(uint32_t pos, uint8_t* scratch) const {
  std::span<const uint8_t> rec;
  return read(pos, scratch, rec).ok() ? rec : std::span<const uint8_t>();
}

Status File::RecordSource::read(uint32_t pos, uint8_t* scratch, std::span<const uint8_t>& rec) const {
  rec = {};
  if (pos == 0 || pos > high_) return kRecordNotFound;
  const File& f = *file_;
  const uint8_t* slot = base_ + size_t(pos - 1) * f.slot_size_;
  if (slot[0] == kSlotLive && !f.enciphered_) {
    rec = {slot + f.body_offset(), f.def_->record_length};
    return kOk;
  }
  if (Status s = f.open_slot(pos, slot, scratch); !s.ok()) return s;
  rec = {scratch, f.def_->record_length};
  return kOk;
}

Status File::RecordSource::read_memo(uint32_t pos, std::string& out) const {
  out.clear();
  const File& f = *file_;
  if (f.mem_fd_ < 0 || pos == 0 || pos > high_) return kOk;
  std::vector<uint8_t> ms(f.memo_slot_size_);
  Status s = read_all(f.mem_fd_, ms.data(), ms.size(), off_t(kMemoHeaderSize) + off_t(pos - 1) * f.memo_slot_size_);
  if (s == kInvalidDataFile) return kOk;  // a memo never written: empty
  if (!s.ok()) return s;
  s = f.open_memo(pos, ms.data(), out);
  wipe(ms);
  return s;
}

void File::RecordSource::prefetch(uint32_t pos) const {
  if (pos == 0 || pos > high_) return;
  const uint8_t* slot = base_ + size_t(pos - 1) * file_->slot_size_;
  __builtin_prefetch(slot);
  __builtin_prefetch(slot + 64);
}

std::string File::RecordSource::memo(uint32_t pos) const {
  std::vector<uint8_t> tmp;
  std::string m;
  if (!file_->read_slot(pos, tmp, &m).ok()) return {};
  return m;
}

Status File::with_records(const std::function<Status(const RecordSource&)>& fn) { return records_view(nullptr, fn); }

Status File::with_records(const KeyDef& k, const std::function<Status(const RecordSource&)>& fn) {
  return records_view(&k, fn);
}

Status File::records_view(const KeyDef* k, const std::function<Status(const RecordSource&)>& fn) {
  if (!is_open()) return finish(kFileNotOpen);
  const int ki = k ? def_->key_index(*k) : -1;
  if (k && ki < 0) return finish(kInvalidKeyDeclaration);
  Lock lock(*this, false);
  if (Status s = prepare_read(lock); !s.ok()) return finish(s);
  if (Status s = read_header(); !s.ok()) return finish(s);
  RecordSource src;
  src.file_ = this;
  src.high_ = ld32(hdr_.data() + 32);
  if (k) {
    if (Status s = collect_order(ki, src.order_); !s.ok()) return finish(s);
  }
  const size_t len = kDataHeaderSize + size_t(src.high_) * slot_size_;
  struct stat st;
  if (::fstat(dat_fd_, &st) != 0) return finish(errno_to_err(errno));
  if (size_t(st.st_size) < len) return finish(kInvalidDataFile);
  void* m = ::mmap(nullptr, len, PROT_READ, MAP_SHARED | MAP_POPULATE, dat_fd_, 0);
  if (m == MAP_FAILED) return finish(errno_to_err(errno));
  ::madvise(m, len, MADV_WILLNEED);
  src.base_ = static_cast<const uint8_t*>(m) + kDataHeaderSize;
  const Status s = fn(src);
  ::munmap(m, len);
  return finish(s);
}

// Positions of key `ki` in order (structure lock held).
Status File::collect_order(int ki, std::vector<uint32_t>& positions) {
  positions.clear();
  positions.reserve(keys_.entries(ki));
  for (KeyFile::Pos p = keys_.first(ki); p.valid(); p = keys_.next(ki, p)) {
    positions.push_back(entry_position(keys_.entry(ki, p)));
    if (positions.size() > keys_.entries(ki)) return kKeysMustBeRebuilt;
  }
  return keys_.damaged() ? kKeysMustBeRebuilt : kOk;
}

Status File::key_order(const KeyDef& k, std::vector<uint32_t>& positions) {
  positions.clear();
  if (!is_open()) return finish(kFileNotOpen);
  const int ki = def_->key_index(k);
  if (ki < 0) return finish(kInvalidKeyDeclaration);
  Lock lock(*this, false);
  if (Status s = prepare_read(lock); !s.ok()) return finish(s);
  return finish(collect_order(ki, positions));
}

Status File::key_entries(const KeyDef& k, std::string_view from, size_t max, std::vector<KeyEntry>& out,
                         uint64_t& mark, bool& at_end) {
  out.clear();
  mark = 0;
  at_end = false;
  if (!is_open()) return finish(kFileNotOpen);
  const int ki = def_->key_index(k);
  if (ki < 0) return finish(kInvalidKeyDeclaration);
  Lock lock(*this, false);
  if (Status s = prepare_read(lock); !s.ok()) return finish(s);
  std::string lo(from);
  append_position(lo, 0);
  KeyFile::Pos p = keys_.lower_bound(ki, lo);
  std::string_view prev;
  for (; p.valid() && out.size() < max; p = keys_.next(ki, p)) {
    const std::string_view e = keys_.entry(ki, p);
    if (keys_.damaged() || e.size() < 4 || (!prev.empty() && e <= prev)) return finish(kKeysMustBeRebuilt);
    out.push_back({std::string(e.substr(0, e.size() - 4)), entry_position(e)});
    prev = e;
  }
  if (keys_.damaged()) return finish(kKeysMustBeRebuilt);
  at_end = !p.valid();
  mark = keys_.key_generation();
  return finish(kOk);
}

// Walks the free list (invariant I2) from the header as it stands: every
// link must name a free slot within the file, and the list must hold each
// slot that is not live exactly once. False, with the reason, otherwise.
bool File::free_list_sound(std::string& why) {
  const uint8_t* h = hdr_.data();
  const uint32_t hw = ld32(h + 32), live = ld32(h + 36);
  if (live > hw) {
    why = "the header counts more records than slots";
    return false;
  }
  const uint32_t want = hw - live;
  uint32_t pos = ld32(h + 40), n = 0;
  for (; pos != 0; ++n) {
    if (n >= want) {
      why = "the list runs on past the " + std::to_string(want) + " free slots (a loop or a live slot on it)";
      return false;
    }
    uint8_t sh[kSlotOverhead];
    if (pos > hw || !read_all(dat_fd_, sh, sizeof sh, off_t(kDataHeaderSize) + off_t(pos - 1) * slot_size_).ok()) {
      why = "a link points to position " + std::to_string(pos) + ", beyond the file";
      return false;
    }
    if (sh[0] != kSlotFree) {
      why = "a link points to position " + std::to_string(pos) + ", which is not a free slot";
      return false;
    }
    pos = ld32(sh + 1);
  }
  if (n != want) {
    why = "it holds " + std::to_string(n) + " slots of the " + std::to_string(want) + " free ones";
    return false;
  }
  return true;
}

// ---- Backups ------------------------------------------------------------------------

Status File::freeze() {
  if (!is_open()) return finish(kFileNotOpen);
  if (frozen_) return finish(kOk);
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (keys_ok_) {
      // Put back an update a dead process left unfinished, first.
      Lock lock(*this, false);
      if (Status s = prepare_read(lock); !s.ok()) return finish(s);
    }
    if (!ofd_lock(dat_fd_, F_RDLCK, kLockStructure, 1, true)) return finish(kIoError);
    frozen_ = true;
    if (!keys_ok_) return finish(kOk);
    if (Status s = keys_.refresh(); !s.ok()) {
      thaw();
      return finish(s);
    }
    if (!keys_.dirty()) return finish(kOk);
    thaw();  // a writer died just now: repair and try again
  }
  return finish(kKeysMustBeRebuilt);
}

void File::thaw() {
  if (frozen_ && dat_fd_ >= 0) ofd_lock(dat_fd_, F_UNLCK, kLockStructure, 1, false);
  frozen_ = false;
}

namespace {

// Copies all of `from` into a new file `to` and forces it to disk.
Status copy_file(int from, const std::string& to) {
  struct stat st;
  if (::fstat(from, &st) != 0) return errno_to_err(errno);
  const int out = open_station_file(to, O_WRONLY | O_TRUNC);  // the backup directory's group, 0660
  if (out < 0) return errno_to_err(errno);
  Status s = kOk;
  off_t in_off = 0, out_off = 0;
  while (s.ok() && in_off < st.st_size) {
    const ssize_t n = ::copy_file_range(from, &in_off, out, &out_off, size_t(st.st_size - in_off), 0);
    if (n > 0) continue;
    if (n < 0 && errno == EINTR) continue;
    if (n == 0 || errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL) {
      // No kernel copy between these files: by hand.
      std::vector<uint8_t> buf(size_t(1) << 20);
      while (s.ok() && in_off < st.st_size) {
        const size_t k = size_t(std::min<off_t>(off_t(buf.size()), st.st_size - in_off));
        s = read_all(from, buf.data(), k, long(in_off));
        if (s.ok()) s = write_all(out, buf.data(), k, long(out_off));
        in_off += off_t(k), out_off += off_t(k);
      }
      break;
    }
    s = errno_to_err(errno);
  }
  if (s.ok() && ::fdatasync(out) != 0) s = errno_to_err(errno);
  if (::close(out) != 0 && s.ok()) s = errno_to_err(errno);
  return s;
}

std::string base_name(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

Status File::copy_to(const std::string& dest_dir, bool& keys_copied) {
  keys_copied = false;
  if (!frozen_) return finish(kFileNotOpen);
  const std::string path = data_path(*store_, *def_);
  if (Status s = copy_file(dat_fd_, dest_dir + "/" + base_name(path)); !s.ok()) return finish(s);
  if (mem_fd_ >= 0) {
    const std::string m = with_ext(path, ".MEM");
    if (Status s = copy_file(mem_fd_, dest_dir + "/" + base_name(m)); !s.ok()) return finish(s);
  }
  if (keys_ok_) {
    const std::string k = with_ext(path, ".KEY");
    const int kfd = ::open(k.c_str(), O_RDONLY | O_CLOEXEC);
    if (kfd < 0) return finish(errno_to_err(errno));
    const Status s = copy_file(kfd, dest_dir + "/" + base_name(k));
    ::close(kfd);
    if (!s.ok()) return finish(s);
    keys_copied = true;
  }
  return finish(kOk);
}

// Checks the records against every key in one pass over the data and one
// walk of each tree: the entries the records give are sorted (in the
// store's sort budget, spilling to disk beyond it) and merged with the
// tree's entries in order, so an entry that is missing or that no record
// gives shows where the two differ.
Status File::check(std::vector<std::string>& problems) {
  if (!is_open()) return finish(kFileNotOpen);
  if (!keys_ok_) {
    problems.push_back("the key file is missing, damaged or out of date");
    return finish(kKeysMustBeRebuilt);
  }
  Lock lock(*this, false);
  if (Status s = read_header(); !s.ok()) return finish(s);
  keys_.verify(problems);
  const size_t nkeys = def_->keys.size();
  const std::string dir = store_->dir().empty() ? std::string(".") : store_->dir();
  // Sort runs go beside the data, or where temporary files go when this
  // user may only read the data's directory.
  const char* tmp = std::getenv("TMPDIR");
  EntrySorter sorter(::access(dir.c_str(), W_OK) == 0 ? dir : std::string(tmp && *tmp ? tmp : "/tmp"), entry_sizes_,
                     store_->sort_budget);
  const EncodingCheck sound(def_->fields);
  uint32_t live = 0;
  const uint32_t hw = ld32(hdr_.data() + 32);
  std::vector<uint8_t> state(size_t(hw) + 1, 0);  // per position: 1 a record, 2 unreadable
  const uint32_t per_chunk = std::max<uint32_t>(1, (1u << 20) / slot_size_);
  std::vector<uint8_t> chunk(size_t(per_chunk) * slot_size_);
  std::vector<uint8_t> buf(def_->record_length), scratch;
  std::string memo, e;
  for (uint32_t first = 1; first <= hw; first += per_chunk) {
    const uint32_t n = std::min(per_chunk, hw - first + 1);
    if (Status s = read_all(dat_fd_, chunk.data(), size_t(n) * slot_size_,
                            off_t(kDataHeaderSize) + off_t(first - 1) * slot_size_);
        !s.ok()) {
      problems.push_back("the data file ends before its last record (" + std::to_string(hw) + " slots)");
      break;
    }
    for (uint32_t i = 0; i < n; ++i) {
      const uint32_t p = first + i;
      const Status rs = open_slot(p, chunk.data() + size_t(i) * slot_size_, buf.data());
      if (rs == kRecordNotFound) continue;
      if (!rs.ok()) {
        state[p] = 2;
        problems.push_back("record " + std::to_string(p) + ": unreadable slot");
        continue;
      }
      state[p] = 1;
      ++live;
      if (mem_fd_ >= 0 && !read_slot(p, scratch, &memo).ok())
        problems.push_back("record " + std::to_string(p) + ": unreadable memo");
      if (!sound.sound(buf))
        for (const FieldDef* fd : def_->fields) {
          const std::string why = field_encoding_problem(*fd, buf);
          if (!why.empty())
            problems.push_back("record " + std::to_string(p) + ": " + def_->prefix + ":" + fd->name + " " + why);
        }
      for (size_t k = 0; k < nkeys; ++k) {
        e.clear();
        if (!encode_key(*def_->keys[k], buf, e)) continue;
        append_position(e, p);
        if (Status s = sorter.add(int(k), e); !s.ok()) return finish(s);
      }
    }
  }
  wipe(buf);
  if (Status s = sorter.finish(); !s.ok()) return finish(s);
  if (live != ld32(hdr_.data() + 36))
    problems.push_back("the header counts " + std::to_string(ld32(hdr_.data() + 36)) + " records, the file holds " +
                       std::to_string(live));
  if (std::string why; !free_list_sound(why)) problems.push_back("free list: " + why);
  for (size_t k = 0; k < nkeys; ++k) {
    const int ki = int(k);
    const std::string name = std::string(def_->prefix) + ":" + def_->keys[k]->name;
    const uint32_t kw = entry_sizes_[k] - 4;
    bool repeated = false;  // a unique key holds a value twice
    std::string prev;       // the last key value seen in the tree
    KeyFile::Pos at = keys_.first(ki);
    uint64_t walked = 0;
    // One tree entry passed: no record gives it (unless `matched`).
    auto pass = [&](std::string_view x, bool matched) {
      if (def_->keys[k]->unique && !repeated) {
        if (walked > 0 && prev == x.substr(0, kw)) {
          problems.push_back(name + ": duplicate value in a unique key");
          repeated = true;
        }
        prev.assign(x.substr(0, kw));
      }
      ++walked;
      if (matched) return;
      const uint32_t p = entry_position(x);
      if (p == 0 || p > hw || state[p] == 0)
        problems.push_back(name + ": an entry points to position " + std::to_string(p) + ", which holds no record");
      else if (state[p] == 1)
        problems.push_back(name + ": an entry for record " + std::to_string(p) + " does not match the record");
      // An unreadable record's entries were reported with the record.
    };
    std::string last_given;  // the last entry the records give, for a unique key
    const Status s = sorter.read(ki, nullptr, [&](std::string_view want) -> Status {
      if (def_->keys[k]->unique) {
        if (!last_given.empty() && std::string_view(last_given).substr(0, kw) == want.substr(0, kw))
          problems.push_back(name + ": records " + std::to_string(entry_position(last_given)) + " and " +
                             std::to_string(entry_position(want)) + " have the same value in a unique key");
        last_given.assign(want);
      }
      std::string_view x;
      for (; at.valid(); at = keys_.next(ki, at)) {
        x = keys_.entry(ki, at);
        if (x >= want) break;
        pass(x, false);
      }
      if (at.valid() && x == want) {
        pass(x, true);
        at = keys_.next(ki, at);
      } else {
        problems.push_back(name + ": record " + std::to_string(entry_position(want)) + " is missing from the key");
      }
      return kOk;
    });
    if (!s.ok()) return finish(s);
    for (; at.valid(); at = keys_.next(ki, at)) pass(keys_.entry(ki, at), false);
    if (sorter.count(ki) != keys_.entries(ki))
      problems.push_back(name + ": " + std::to_string(keys_.entries(ki)) + " entries for " +
                         std::to_string(sorter.count(ki)) + " records");
  }
  if (keys_.damaged() && problems.empty()) problems.push_back("the key file is damaged");
  return finish(problems.empty() ? kOk : kKeysMustBeRebuilt);
}

}  // namespace brax
