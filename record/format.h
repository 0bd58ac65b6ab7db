// On-disk formats of the record store: the data file (NAME.DAT), its key
// file (NAME.KEY, all keys of the file in one B+tree file) and the memo file
// (NAME.MEM). docs/file-formats.md points here; this header is the source of
// truth. All integers are little-endian unless a table says otherwise.
//
// Invariants (numbered so code and tests can name them):
//  I1. A record position p (1-based) is the slot at kDataHeaderSize +
//      (p - 1) * slot_size; it stays valid while the record exists.
//  I2. Deleted slots form a free list through their next-free word; ADD takes
//      the head of the list before growing the file.
//  I3. The key file can always be rebuilt from the data file alone.
//  I4. The key file's generation equals the data file's whenever no update is
//      in progress; any other combination means the keys must be rebuilt.
//  I5. While an update is in progress the data header's undo area is valid
//      and holds the slot (and memo) image and header counters from before
//      the update; recovery puts them back, so an update is all or nothing.
//  I6. Bytes read from disk are never trusted: every count, position and
//      page number is bounds-checked and a violation reports a damaged file.
//
// Locks (open-file-description locks on byte ranges of the data file beyond
// any data, so they never touch real bytes):
//
//   kLockOpen        read lock: the file is open shared (SHARE)
//                    write lock: open for one station alone (OPEN)
//   kLockStructure   read lock for the length of one read operation,
//                    write lock for the length of one update; the state
//                    machine of one File handle:
//
//       unlocked --read op (lock_read)--> shared --done--> unlocked
//       unlocked --ADD/PUT/DELETE (lock_write)--> exclusive --commit--> unlocked
//       shared --finds an update left unfinished (recover)--> exclusive
//
//   kLockSync + 0/1  write lock while a station forces the updates of
//                    all stations to disk (group commit, at most two at a
//                    time, see the key file's header); taken without
//                    waiting
//   kLockHold + p    write lock: record p is held by this station (HOLD)
#pragma once

#include <cstdint>

namespace brax::fmt {

// ---- Data file -----------------------------------------------------------
//
// Header, kDataHeaderSize bytes:
//   OFFSET SIZE DESCRIPTION
//        0    8 magic "BRAXDAT\x1A"
//        8    4 format version (kVersion)
//       12    4 record length
//       16    8 layout hash of the file's definition (fields and keys)
//       24    4 slot size
//       28    4 flags: bit 0 enciphered, bit 1 has memo file, bit 2 sealed
//               (enciphered records and memos carry a Poly1305 tag; every
//               enciphered file has it, older unsealed ones are not read)
//       32    4 high water: slots ever used; positions 1..high water exist
//       36    4 live records
//       40    4 free list head (record position, 0 = none)
//       44    4 reserved (0)
//       48    8 generation: counts committed updates
//       56    4 CRC-32 of bytes 0..55
//       60    4 reserved (0)
//       64   16 cipher salt (enciphered files)
//       80   32 password check value (enciphered files)
//      112    4 key derivation iterations (enciphered files; at most
//               kMaxCipherIterations of record/crypto.h)
//      116    4 CRC-32 of bytes 64..115 (enciphered files), so a damaged
//               salt, check value or count reads as damage, not as a
//               wrong password
//      120  392 reserved (0)
//      512    4 undo marker: kUndoMagic while an update is in progress
//      516    4 undo: record position being changed
//      520    4 undo: high water before the update
//      524    4 undo: live records before the update
//      528    4 undo: free list head before the update
//      532    4 undo: CRC-32 of bytes 516..531 and of the images that follow
//      536    4 undo: memo image present (0/1)
//      540    s undo: slot image before the update (s = slot size)
//    540+s    m undo: memo slot image before the update (m = memo slot size)
//
// Slot, slot size = kSlotOverhead (+ kNonceSize + kTagSize when enciphered)
// + record length:
//        0    1 state: 0 never used, 'L' live, 'F' free; anything else is a
//               damaged slot, which BUILD sets aside (NAME.BAD) and frees
//        1    4 next free position (free slots), else 0
//        5   12 nonce (enciphered files only; fresh for every write)
//   5 or 17   r the record bytes (enciphered: ChaCha20-Poly1305 under the
//               file key, associated data = position (4) + 'R')
//     17+r   16 tag (enciphered files only)
inline constexpr char kDataMagic[8] = {'B', 'R', 'A', 'X', 'D', 'A', 'T', 0x1A};
inline constexpr uint32_t kVersion = 1;
inline constexpr uint32_t kDataHeaderSize = 4096;
inline constexpr uint32_t kUndoOffset = 512;
inline constexpr uint32_t kUndoImageOffset = 540;
inline constexpr uint32_t kUndoMagic = 0x4F444E55;  // "UNDO"
inline constexpr uint32_t kSlotOverhead = 5;
inline constexpr uint32_t kNonceSize = 12;
inline constexpr uint32_t kTagSize = 16;
inline constexpr uint8_t kSlotLive = 'L';
inline constexpr uint8_t kSlotFree = 'F';
inline constexpr uint32_t kFlagEnciphered = 1;
inline constexpr uint32_t kFlagMemo = 2;
inline constexpr uint32_t kFlagSealed = 4;

// ---- Memo file -----------------------------------------------------------
//
// Header, kMemoHeaderSize bytes:
//        0    8 magic "BRAXMEM\x1A"
//        8    4 format version
//       12    4 memo size (characters)
//       16    8 layout hash (as the data file's)
// Memo slot of record position p at kMemoHeaderSize + (p - 1) * memo slot size;
// memo slot size = 2 (+ kNonceSize + kTagSize when enciphered) + memo size:
//        0    2 length of the text
//        2   12 nonce (enciphered files only)
//   2 or 14   n text, padded with zeros (enciphered like the record, the
//               associated data = position (4) + 'M' + length (2))
//     14+n   16 tag (enciphered files only); an all-zero slot is an empty memo
//
// NAME.BAD (text, beside the data file; only when a BUILD met unreadable
// slots): a '#' line naming the file, then one line per slot or memo set
// aside, "position P record HEX" or "position P memo HEX", the slot's bytes
// as they were on disk.
inline constexpr char kMemoMagic[8] = {'B', 'R', 'A', 'X', 'M', 'E', 'M', 0x1A};
inline constexpr uint32_t kMemoHeaderSize = 512;

// ---- Key file ------------------------------------------------------------
//
// Pages of kPageSize bytes; page 0 is the header:
//        0    8 magic "BRAXKEY\x1A"
//        8    4 format version
//       12    4 page size
//       16    8 layout hash (as the data file's)
//       24    8 data generation the keys reflect (invariant I4)
//       32    4 pages in use, header included
//       36    4 free page list head (0 = none)
//       40    4 number of keys k
//       44    4 dirty: nonzero while an update is changing the trees
//       48    8 key generation: bumped by every change of any tree, so a
//               reader's cached leaf position is known to be stale
//       56    4 CRC-32 of bytes 0..47 and the key table (not 44..55)
//       60    4 reserved
//       64 16*k key table, one row per key in declaration order:
//               +0 root page, +4 tree height (1 = the root is a leaf),
//               +8 entries, +12 entry size
//     4072    4 flushes: counts the flushes made for all stations (group
//               commit, below; the word stations sleep on)
//     4076    4 reserved
//     4080    8 committed: data generation of the last update committed
//     4088    8 synced: a data generation whose updates, and all before
//               it, are known to be on the disk
//
// Group commit. The words at 4072..4095 are shared through the mapping of
// the key file and changed with atomic operations in host byte order; they
// mean something only to the stations of one host, are not covered by the
// CRC, and a rebuilt key file starts them at 0. After each update's commit
// point the writer stores its generation G in "committed" (structure lock
// held). To make the update durable it then, outside the structure lock:
//   1. returns at once when "synced" >= G;
//   2. else, when it gets one of the two sync locks (kLockSync + 0 or 1)
//      without waiting, reads "committed" as C, forces the data (and memo)
//      file to disk, raises "synced" to C, lets the lock go, counts the
//      flush in "flushes" and wakes the stations sleeping on it;
//   3. else sleeps on "flushes" until that count changes (at most 5 ms, so
//      a station killed while flushing delays nobody for long) and goes
//      back to 1.
// So one flush covers every update committed before it began, a station
// whose update is covered returns as soon as that flush ends, and at most
// two flushes run at a time: the second waits in the kernel behind the
// first, so it starts without a station having to be woken first, and the
// stations do not queue more flushes than that on the data file's header
// page, which every update rewrites. A value that is
// too low (0 after a rebuild; a station of an older version that does not
// store "committed") costs a flush more, never durability: "synced" is only
// raised to a generation whose data was flushed. A key table that reaches
// offset 4072 leaves no room for the words: such a file flushes per update.
//
// Entry: the key value (components laid end to end, see record/keycode.h)
// followed by the record position, 4 bytes big-endian, so entries are unique
// and memcmp orders them by key value and then by record position.
//
// Node page:
//        0    1 type: 1 leaf, 2 branch, 3 free
//        1    1 reserved
//        2    2 entry count n
//        4    4 leaf: previous leaf (0 = none); free page: next free page
//        8    4 leaf: next leaf (0 = none)
//       12    4 branch: child 0
//       16  ... leaf: n entries; branch: n times (separator entry, child)
// In a branch, child i+1 holds the entries >= separator i, child 0 the rest.
inline constexpr char kKeyMagic[8] = {'B', 'R', 'A', 'X', 'K', 'E', 'Y', 0x1A};
inline constexpr uint32_t kPageSize = 4096;
inline constexpr uint32_t kNodeHeader = 16;
inline constexpr uint32_t kKeyTableOffset = 64;
inline constexpr uint8_t kLeaf = 1;
inline constexpr uint8_t kBranch = 2;
inline constexpr uint8_t kFreePage = 3;
inline constexpr uint32_t kFlushesOffset = 4072;
inline constexpr uint32_t kCommittedOffset = 4080;
inline constexpr uint32_t kSyncedOffset = 4088;

// ---- Reading and writing header integers (little-endian, unaligned) ----
inline uint16_t ld16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline uint32_t ld32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
inline uint64_t ld64(const uint8_t* p) { return uint64_t(ld32(p)) | uint64_t(ld32(p + 4)) << 32; }
inline void st16(uint8_t* p, uint16_t v) { p[0] = uint8_t(v), p[1] = uint8_t(v >> 8); }
inline void st32(uint8_t* p, uint32_t v) { st16(p, uint16_t(v)), st16(p + 2, uint16_t(v >> 16)); }
inline void st64(uint8_t* p, uint64_t v) { st32(p, uint32_t(v)), st32(p + 4, uint32_t(v >> 32)); }

// ---- Locks ---------------------------------------------------------------
inline constexpr int64_t kLockOpen = int64_t(1) << 40;
inline constexpr int64_t kLockStructure = kLockOpen + 1;
inline constexpr int64_t kLockSync = kLockOpen + 2;  // and + 1
inline constexpr int64_t kSyncSlots = 2;
inline constexpr int64_t kLockHold = kLockOpen + 16;  // + record position

}  // namespace brax::fmt
