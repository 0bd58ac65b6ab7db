// Damaged files: every walk over a key file ends, nothing is read past a
// page, and damage is reported as such. Each case damages a small file made
// here; nothing binary is stored with the tests.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>

#include "record/catalogue.h"
#include "record/crc32.h"
#include "record/format.h"
#include "record/test_util.h"

namespace brax {
namespace {

using namespace fmt;
using testing::create_and_share;
using testing::TempDir;
using testing::test_store;

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}
uint8_t* u8(std::string& s, size_t off) { return reinterpret_cast<uint8_t*>(s.data()) + off; }

// A payments file of `n` records, enough for several leaves per key.
void fill_payments(File& f, int n) {
  for (int i = 0; i < n; ++i) {
    f.rec.clear();
    char name[32];
    std::snprintf(name, sizeof name, "CUSTOMER %04d", i);
    f.rec.set_text(PAY::CUSTOMER, name);
    f.rec.set_text(PAY::DESCRIPTION, name);
    f.rec.set_long(PAY::DATE, 1000 + i);
    f.rec.set_text(PAY::DEPOSITED, "N");
    ASSERT_TRUE(f.add().ok()) << i;
  }
}

// Reads forward (or backward) until the sequence ends or fails; returns the
// number of records read and the final error.
std::pair<int, int> walk(File& f, bool forward) {
  int n = 0;
  for (int guard = 0; guard < 10000; ++guard) {
    if (forward ? f.eof() : f.bof()) return {n, 0};
    const Status s = forward ? f.next() : f.previous();
    if (!s.ok()) return {n, s.code()};
    ++n;
  }
  return {n, -1};  // went round: the fault this file is about
}

struct LeafLinks {
  uint32_t page, prev, next;
};
std::vector<LeafLinks> leaves(const std::string& key) {
  std::vector<LeafLinks> out;
  for (size_t pg = 1; (pg + 1) * kPageSize <= key.size(); ++pg) {
    const auto* p = reinterpret_cast<const uint8_t*>(key.data()) + pg * kPageSize;
    if (p[0] == kLeaf) out.push_back({uint32_t(pg), ld32(p + 4), ld32(p + 8)});
  }
  return out;
}

class DamagedKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    create_and_share(pay);
    fill_payments(pay, 300);
    pay.close();
  }
  // Applies `damage` to the key file's bytes, then shares the file again.
  void damage(const std::function<void(std::string&)>& fn) {
    std::string key = read_file(dir.file("PAYMENTS.KEY"));
    fn(key);
    write_file(dir.file("PAYMENTS.KEY"), key);
    ASSERT_EQ(pay.share().code(), kOk);  // the header is whole: damage shows on the walk
  }
  TempDir dir;
  Store store = test_store(dir.path());
  File pay{store, PAY::DEF};
};

// Each kind of damage met by the fuzzer: a walk over it ends with 46, the
// checker names it, and a rebuild brings every record back.
TEST_F(DamagedKeys, BrokenWalksEndAsDamagedKeys) {
  const std::vector<std::pair<const char*, std::function<void(std::string&)>>> cases = {
      {"next link to itself",
       [](std::string& k) {
         for (const LeafLinks& l : leaves(k)) st32(u8(k, l.page * kPageSize + 8), l.page);
       }},
      {"previous link to itself",
       [](std::string& k) {
         for (const LeafLinks& l : leaves(k)) st32(u8(k, l.page * kPageSize + 4), l.page);
       }},
      {"entry count beyond the page",
       [](std::string& k) {
         for (const LeafLinks& l : leaves(k)) st16(u8(k, l.page * kPageSize + 2), 0xFFFF);
       }},
      {"last leaf linked round to the first, both ways",
       [](std::string& k) {
         std::map<uint32_t, LeafLinks> by_page;
         for (const LeafLinks& l : leaves(k)) by_page[l.page] = l;
         for (const LeafLinks& l : leaves(k)) {
           if (l.next != 0 || l.prev == 0) continue;
           uint32_t first = l.page;
           while (by_page[first].prev != 0) first = by_page[first].prev;
           st32(u8(k, l.page * kPageSize + 8), first);
           st32(u8(k, first * kPageSize + 4), l.page);
         }
       }},
      {"entries out of order inside a leaf",
       [](std::string& k) {
         for (const LeafLinks& l : leaves(k)) {
           uint8_t* p = u8(k, l.page * kPageSize);
           if (ld16(p + 2) < 3) continue;
           p[kNodeHeader] = 0xFF;  // the first entry now sorts after the rest
         }
       }},
  };
  for (const auto& [what, fn] : cases) {
    SCOPED_TRACE(what);
    damage(fn);
    for (const KeyDef* k : {&PAY::BY_CUSTOMER, &PAY::BY_DATE}) {
      for (bool forward : {true, false}) {
        ASSERT_TRUE(pay.set(*k).ok());
        const auto [n, err] = walk(pay, forward);
        // It ends: early with 46, or (a link beyond the last record) once
        // every record was read.
        EXPECT_LE(n, 300);
        EXPECT_TRUE(err == kKeysMustBeRebuilt || (err == 0 && n == 300)) << "read " << n << ", error " << err;
      }
    }
    std::vector<uint32_t> order;
    EXPECT_EQ(pay.key_order(PAY::BY_CUSTOMER, order).code(), kKeysMustBeRebuilt);
    std::vector<std::string> problems;
    EXPECT_EQ(pay.check(problems).code(), kKeysMustBeRebuilt);
    EXPECT_FALSE(problems.empty());
    pay.close();
    ASSERT_TRUE(pay.open().ok());
    ASSERT_EQ(pay.build().code(), kOk);
    ASSERT_TRUE(pay.set(PAY::BY_CUSTOMER).ok());
    EXPECT_EQ(walk(pay, true), std::make_pair(300, 0));
    ASSERT_TRUE(pay.set(PAY::BY_CUSTOMER).ok());
    EXPECT_EQ(walk(pay, false), std::make_pair(300, 0));
    problems.clear();
    EXPECT_EQ(pay.check(problems).code(), kOk);
    pay.close();
  }
}

// A separator moved below the entries of the child before it: every walk
// along the leaves still reads all records, but a search no longer finds
// that child's entries, and the checker says so.
TEST_F(DamagedKeys, ASeparatorOutOfPlaceIsFoundByTheChecker) {
  damage([](std::string& k) {
    bool any = false;
    for (size_t pg = 1; (pg + 1) * kPageSize <= k.size(); ++pg) {
      uint8_t* p = u8(k, pg * kPageSize);
      if (p[0] != kBranch || ld16(p + 2) == 0) continue;
      std::memset(p + kNodeHeader, 0, 4);
      any = true;
    }
    ASSERT_TRUE(any) << "no branch page: too few records for the case";
  });
  ASSERT_TRUE(pay.set(PAY::BY_CUSTOMER).ok());
  EXPECT_EQ(walk(pay, true), std::make_pair(300, 0));
  std::vector<std::string> problems;
  EXPECT_EQ(pay.check(problems).code(), kKeysMustBeRebuilt);
  std::string all;
  for (const std::string& p : problems) all += p + "\n";
  EXPECT_NE(all.find(": an entry cannot be found by search"), std::string::npos) << all;
  pay.close();
  ASSERT_TRUE(pay.open().ok());
  ASSERT_EQ(pay.build().code(), kOk);
  problems.clear();
  EXPECT_EQ(pay.check(problems).code(), kOk) << (problems.empty() ? "" : problems[0]);
}

// A SETUP.DAT header asking for an endless key derivation is refused at
// once, before any derivation.
TEST(DamagedSetup, HugeDerivationCountIsRefusedAtOnce) {
  TempDir dir;
  Store store = test_store(dir.path());
  File set(store, SET::DEF);
  ASSERT_TRUE(set.create().ok());
  std::string dat = read_file(dir.file("SETUP.DAT"));
  st32(u8(dat, 112), 0xFFFFFFFFu);
  st32(u8(dat, 116), crc32(u8(dat, 64), 52));  // made, not damaged: its checksum agrees
  write_file(dir.file("SETUP.DAT"), dat);
  EXPECT_EQ(set.share().code(), kInvalidDataFile);
}

// ---- Damaged records: salvage ----------------------------------------------

TEST(DamagedRecords, RebuildSetsAsideWhatItCannotReadAndKeepsTheRest) {
  TempDir dir;
  Store store = test_store(dir.path());
  File pay(store, PAY::DEF);
  create_and_share(pay);
  fill_payments(pay, 48);
  pay.close();
  const uint32_t slot = kSlotOverhead + PAY::DEF.record_length;
  std::string dat = read_file(dir.file("PAYMENTS.DAT"));
  const size_t at17 = kDataHeaderSize + 16 * slot;
  dat[at17] = 'X';  // one damaged state byte
  const std::string slot17 = dat.substr(at17, slot);
  write_file(dir.file("PAYMENTS.DAT"), dat);

  ASSERT_EQ(pay.share().code(), kOk);
  std::vector<std::string> problems;
  EXPECT_EQ(pay.check(problems).code(), kKeysMustBeRebuilt);
  EXPECT_NE(std::find(problems.begin(), problems.end(), "record 17: unreadable slot"), problems.end());
  // A read that meets it says so, naming the record.
  EXPECT_EQ(pay.get(17).code(), kInvalidDataFile);
  EXPECT_EQ(pay.damaged_pos(), 17u);
  ASSERT_TRUE(pay.set(PAY::BY_DATE).ok());
  int read = 0;
  Status s = kOk;
  while ((s = pay.next()).ok()) ++read;
  EXPECT_EQ(s.code(), kInvalidDataFile);
  EXPECT_EQ(read, 16);
  pay.close();

  ASSERT_TRUE(pay.open().ok());
  ASSERT_EQ(pay.build().code(), kOk);
  EXPECT_EQ(pay.set_aside(), 1u);
  EXPECT_EQ(pay.records(), 47u);
  const std::string bad = read_file(pay.set_aside_path());
  static const char digits[] = "0123456789ABCDEF";
  std::string hex;
  for (unsigned char c : slot17) hex += digits[c >> 4], hex += digits[c & 15];
  EXPECT_NE(bad.find("position 17 record " + hex + "\n"), std::string::npos) << bad;
  problems.clear();
  EXPECT_EQ(pay.check(problems).code(), kOk);
  ASSERT_TRUE(pay.set(PAY::BY_DATE).ok());
  read = 0;
  while (pay.next().ok()) ++read;
  EXPECT_EQ(read, 47);
  // The freed slot is used again.
  pay.rec.clear();
  pay.rec.set_text(PAY::CUSTOMER, "NEW");
  ASSERT_TRUE(pay.add().ok());
  EXPECT_EQ(pay.pointer(), 17);
}

class SealedSetup : public ::testing::Test {
 protected:
  void SetUp() override {
    create_and_share(set);
    set.rec.clear();
    set.rec.set_text(SET::COMPANY, "RADIO DOCTOR");
    set.rec.set_text(SET::STRING, "SECRET");
    set.rec.memo() = "Parts and labour for one year.";
    ASSERT_TRUE(set.add().ok());
    set.close();
  }
  std::string dat() { return read_file(dir.file("SETUP.DAT")); }
  std::string mem() { return read_file(dir.file("SETUP.MEM")); }
  TempDir dir;
  Store store = test_store(dir.path());
  File set{store, SET::DEF};
  const uint32_t slot = kSlotOverhead + kNonceSize + kTagSize + SET::DEF.record_length;
};

// One flipped bit anywhere is reported as damage: never garbage fields,
// never a wrong owner password.
TEST_F(SealedSetup, AFlippedBitIsDamageNotAWrongPassword) {
  struct Case {
    const char* what;
    const char* file;
    size_t offset;
    int on_share;  // error of SHARE
    int on_get;    // error of GET(1) when SHARE worked
  };
  const size_t rec = kDataHeaderSize, memo = kMemoHeaderSize;
  const std::vector<Case> cases = {
      {"salt", "SETUP.DAT", 70, kInvalidDataFile, 0},
      {"password check value", "SETUP.DAT", 90, kInvalidDataFile, 0},
      {"derivation count", "SETUP.DAT", 113, kInvalidDataFile, 0},
      {"record nonce", "SETUP.DAT", rec + kSlotOverhead + 3, kOk, kInvalidDataFile},
      {"record bytes", "SETUP.DAT", rec + kSlotOverhead + kNonceSize + 20, kOk, kInvalidDataFile},
      {"record tag", "SETUP.DAT", rec + slot - 1, kOk, kInvalidDataFile},
      {"memo length", "SETUP.MEM", memo, kOk, kInvalidDataFile},
      {"memo text", "SETUP.MEM", memo + 2 + kNonceSize + 5, kOk, kInvalidDataFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string d0 = dat(), m0 = mem();
    std::string bytes = read_file(dir.file(c.file));
    bytes[c.offset] ^= 0x04;
    write_file(dir.file(c.file), bytes);
    EXPECT_EQ(set.share().code(), c.on_share);
    if (c.on_share == kOk) {
      set.rec.clear();
      EXPECT_EQ(set.get(1).code(), c.on_get);
      EXPECT_EQ(set.rec.text(SET::COMPANY), "");  // nothing deciphered into the buffer
      std::vector<std::string> problems;
      EXPECT_NE(set.check(problems).code(), kOk);
    }
    set.close();
    write_file(dir.file("SETUP.DAT"), d0);
    write_file(dir.file("SETUP.MEM"), m0);
  }
  // The wrong owner password is still told apart.
  store.set_owner_password("12345678");
  EXPECT_EQ(set.share().code(), kAccessDenied);
}

TEST_F(SealedSetup, RebuildKeepsTheRecordAndSetsADamagedMemoAside) {
  std::string m = mem();
  m[kMemoHeaderSize + 2 + kNonceSize + 5] ^= 0x01;
  write_file(dir.file("SETUP.MEM"), m);
  ASSERT_TRUE(set.open().ok());
  ASSERT_EQ(set.build().code(), kOk);
  EXPECT_EQ(set.set_aside(), 1u);
  EXPECT_NE(read_file(set.set_aside_path()).find("position 1 memo "), std::string::npos);
  ASSERT_EQ(set.get(1).code(), kOk);
  EXPECT_EQ(set.rec.text(SET::COMPANY), "RADIO DOCTOR");
  EXPECT_EQ(set.rec.memo(), "");
}

TEST_F(SealedSetup, ASlotMovedToAnotherPositionDoesNotOpen) {
  ASSERT_TRUE(set.share().ok());
  set.rec.clear();
  set.rec.set_text(SET::COMPANY, "SECOND");
  ASSERT_TRUE(set.add().ok());
  set.close();
  std::string d = dat();
  d.replace(kDataHeaderSize + slot, slot, d.substr(kDataHeaderSize, slot));  // slot 1 copied over slot 2
  write_file(dir.file("SETUP.DAT"), d);
  ASSERT_TRUE(set.share().ok());
  EXPECT_EQ(set.get(2).code(), kInvalidDataFile);
  EXPECT_EQ(set.get(1).code(), kOk);
}

}  // namespace
}  // namespace brax

namespace brax {
namespace {

// ---- Free list and field encodings --------------------------------------------

TEST(DamagedRecords, ABrokenFreeListIsFoundAndRepaired) {
  const std::vector<std::pair<const char*, uint32_t>> cases = {
      {"a link to itself", 8}, {"a link beyond the file", 9999}, {"a link to a live slot", 1}};
  for (const auto& [what, link] : cases) {
    SCOPED_TRACE(what);
    TempDir dir;
    Store store = test_store(dir.path());
    File pay(store, PAY::DEF), running(store, PAY::DEF);
    create_and_share(pay);
    fill_payments(pay, 10);
    for (int p : {2, 5, 8}) {
      ASSERT_TRUE(pay.get(p).ok());
      ASSERT_TRUE(pay.remove().ok());
    }
    ASSERT_TRUE(running.share().ok());  // a station that was running all along
    pay.close();
    // The head is slot 8; its link now goes wrong.
    const uint32_t slot = kSlotOverhead + PAY::DEF.record_length;
    std::string dat = read_file(dir.file("PAYMENTS.DAT"));
    st32(u8(dat, kDataHeaderSize + 7 * slot + 1), link);
    write_file(dir.file("PAYMENTS.DAT"), dat);

    std::vector<std::string> problems;
    EXPECT_EQ(running.check(problems).code(), kKeysMustBeRebuilt);
    EXPECT_TRUE(std::any_of(problems.begin(), problems.end(),
                            [](const std::string& p) { return p.rfind("free list: ", 0) == 0; }));
    // A program starting now is told to rebuild (start-up does so)...
    EXPECT_EQ(pay.share().code(), kKeysMustBeRebuilt);
    pay.close();
    // ...and the running station's ADDs repair the list in place.
    for (int i = 0; i < 4; ++i) {
      running.rec.clear();
      running.rec.set_text(PAY::CUSTOMER, "AFTER");
      ASSERT_EQ(running.add().code(), kOk) << i;
    }
    problems.clear();
    EXPECT_EQ(running.check(problems).code(), kOk) << (problems.empty() ? "" : problems[0]);
    EXPECT_EQ(running.records(), 11u);
  }
}

TEST(DamagedRecords, CheckVerifiesEveryFieldsEncoding) {
  TempDir dir;
  Store store = test_store(dir.path());
  File pay(store, PAY::DEF);
  create_and_share(pay);
  fill_payments(pay, 5);
  pay.close();
  const uint32_t slot = kSlotOverhead + PAY::DEF.record_length;
  std::string dat = read_file(dir.file("PAYMENTS.DAT"));
  dat[kDataHeaderSize + 2 * slot + kSlotOverhead + PAY::CASH.offset + 2] = char(0xAB);
  write_file(dir.file("PAYMENTS.DAT"), dat);
  ASSERT_TRUE(pay.share().ok());
  std::vector<std::string> problems;
  EXPECT_EQ(pay.check(problems).code(), kKeysMustBeRebuilt);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0], "record 3: PAY:CASH is not a packed decimal (a nibble is not a digit or sign)");
}

// Records changed behind the keys' back: check names each record and key
// that disagree, and each entry no record gives.
TEST(DamagedRecords, CheckNamesWhereRecordsAndKeysDisagree) {
  struct Case {
    const char* what;
    std::function<void(std::string& dat, uint32_t slot)> damage;  // of the data file's bytes
    std::vector<std::string> found;                                // among the problems
  };
  const uint32_t slot = kSlotOverhead + NAR::DEF.record_length;
  auto field_at = [](uint32_t slot_size, uint32_t pos, const FieldDef& f) {
    return kDataHeaderSize + size_t(pos - 1) * slot_size + kSlotOverhead + f.offset;
  };
  const Case cases[] = {
      {"a name changed",
       [&](std::string& dat, uint32_t s) { dat.replace(field_at(s, 40, NAR::NAME), 5, "ZZZZZ"); },
       {"NAR:BY_NAME: record 40 is missing from the key", "NAR:BY_NAME: an entry for record 40 does not match the record",
        "NAR:BY_SCALL: record 40 is missing from the key"}},
      {"a claim number made the same as the next record's",
       [&](std::string& dat, uint32_t s) {
         dat.replace(field_at(s, 5, NAR::CLAIM_NO), NAR::CLAIM_NO.width, dat.substr(field_at(s, 6, NAR::CLAIM_NO), NAR::CLAIM_NO.width));
       },
       {"NAR:BY_CLAIM_NO: records 5 and 6 have the same value in a unique key",
        "NAR:BY_CLAIM_NO: record 5 is missing from the key",
        "NAR:BY_CLAIM_NO: an entry for record 5 does not match the record"}},
      {"a record's slot marked free",
       [&](std::string& dat, uint32_t s) { dat[kDataHeaderSize + size_t(40) * s] = char(kSlotFree); },
       {"the header counts 120 records, the file holds 119",
        "NAR:BY_CLAIM_NO: an entry points to position 41, which holds no record",
        "NAR:BY_CLAIM_NO: 120 entries for 119 records"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    Store store = test_store(dir.path());
    File nar(store, NAR::DEF);
    create_and_share(nar);
    for (int i = 0; i < 120; ++i) {
      nar.rec.clear();
      char v[32];
      std::snprintf(v, sizeof v, "%06d", 500000 + i * 7);
      nar.rec.set_text(NAR::CLAIM_NO, v);
      std::snprintf(v, sizeof v, "OWNER %03d", i % 37);
      nar.rec.set_text(NAR::NAME, v);
      ASSERT_TRUE(nar.add().ok()) << i;
    }
    nar.close();
    std::string dat = read_file(dir.file("CLAIM.DAT"));
    c.damage(dat, slot);
    write_file(dir.file("CLAIM.DAT"), dat);
    ASSERT_TRUE(nar.share().ok());
    std::vector<std::string> problems;
    EXPECT_EQ(nar.check(problems).code(), kKeysMustBeRebuilt);
    std::string all;
    for (const std::string& p : problems) all += p + "\n";
    for (const std::string& want : c.found)
      EXPECT_NE(std::find(problems.begin(), problems.end(), want), problems.end()) << want << " not in\n" << all;
    // Every finding names the damaged record (or the counts it upsets).
    for (const std::string& p : problems)
      EXPECT_TRUE(p.find("record 40") != std::string::npos || p.find("records 5 and 6") != std::string::npos ||
                  p.find("record 5 ") != std::string::npos || p.find("position 41") != std::string::npos ||
                  p.find("entries for") != std::string::npos || p.find("header counts") != std::string::npos ||
                  p.find("free list") != std::string::npos)
          << p;
  }
}

// ---- A directory where a file belongs --------------------------------------------

TEST(DamagedFiles, ADirectoryWhereAFileBelongsIsNamedAsSuch) {
  TempDir dir;
  Store store = test_store(dir.path());
  File pay(store, PAY::DEF), set(store, SET::DEF);
  ASSERT_EQ(::mkdir(dir.file("PAYMENTS.DAT").c_str(), 0777), 0);
  EXPECT_EQ(pay.share().code(), kDataIsDirectory);
  EXPECT_EQ(pay.create().code(), kDataIsDirectory);
  EXPECT_EQ(store.error(), "DATA FILE IS A DIRECTORY");
  ASSERT_EQ(::rmdir(dir.file("PAYMENTS.DAT").c_str()), 0);

  ASSERT_TRUE(pay.create().ok());
  ASSERT_EQ(::unlink(dir.file("PAYMENTS.KEY").c_str()), 0);
  ASSERT_EQ(::mkdir(dir.file("PAYMENTS.KEY").c_str(), 0777), 0);
  EXPECT_EQ(pay.share().code(), kKeyIsDirectory);
  EXPECT_EQ(pay.create().code(), kKeyIsDirectory);

  ASSERT_TRUE(set.create().ok());
  ASSERT_EQ(::unlink(dir.file("SETUP.MEM").c_str()), 0);
  ASSERT_EQ(::mkdir(dir.file("SETUP.MEM").c_str(), 0777), 0);
  EXPECT_EQ(set.share().code(), kMemoIsDirectory);
}

}  // namespace
}  // namespace brax

namespace brax {
namespace {

// ---- Writes that fail ----------------------------------------------------------

int g_nth = 0, g_fail_at = 0;
int fail_nth_write(int, size_t, long) { return ++g_nth == g_fail_at ? EIO : 0; }
int fail_sync(int) { return EIO; }

// The records of the file as another station sees them, by position.
std::map<int32_t, std::string> contents(Store& store) {
  File f(store, PAY::DEF);
  EXPECT_EQ(f.share().code(), kOk);
  std::map<int32_t, std::string> out;
  EXPECT_TRUE(f.set(PAY::BY_CUSTOMER).ok());
  while (f.next().ok()) out[f.pointer()] = f.rec.text(PAY::CUSTOMER);
  EXPECT_EQ(out.size(), f.records());
  return out;
}

// An error return means the change is not in the file, whichever write of
// the update fails; a disk that does not confirm a change that is in place
// says that the change may have been made.
TEST(WritesThatFail, AnErrorMeansTheChangeIsNotMade) {
  using Op = std::function<Status(File&)>;
  const std::vector<std::pair<const char*, Op>> ops = {
      {"ADD", [](File& f) { f.rec.clear(), f.rec.set_text(PAY::CUSTOMER, "NEW"); return f.add(); }},
      {"PUT", [](File& f) { EXPECT_TRUE(f.get(2).ok()); f.rec.set_text(PAY::CUSTOMER, "CHANGED"); return f.put(); }},
      {"DELETE", [](File& f) { EXPECT_TRUE(f.get(2).ok()); return f.remove(); }},
  };
  for (const auto& [name, op] : ops) {
    SCOPED_TRACE(name);
    // How many writes the operation makes.
    int writes = 0;
    {
      TempDir dir;
      Store store = test_store(dir.path());
      File pay(store, PAY::DEF);
      create_and_share(pay);
      fill_payments(pay, 5);
      g_nth = 0, g_fail_at = -1, g_write_fault = fail_nth_write;
      EXPECT_TRUE(op(pay).ok());
      g_write_fault = nullptr;
      writes = g_nth;
    }
    ASSERT_GT(writes, 1);
    for (int at = 1; at <= writes; ++at) {
      SCOPED_TRACE("write " + std::to_string(at) + " of " + std::to_string(writes) + " fails");
      TempDir dir;
      Store store = test_store(dir.path());
      File pay(store, PAY::DEF);
      create_and_share(pay);
      fill_payments(pay, 5);
      const auto before = contents(store);
      g_nth = 0, g_fail_at = at, g_write_fault = fail_nth_write;
      const Status s = op(pay);
      g_write_fault = nullptr;
      EXPECT_EQ(s.code(), kIoError);
      EXPECT_EQ(contents(store), before);
      std::vector<std::string> problems;
      EXPECT_EQ(pay.check(problems).code(), kOk) << (problems.empty() ? "" : problems[0]);
    }
    // The change is in place, the disk does not confirm it.
    TempDir dir;
    Store store = test_store(dir.path());
    File pay(store, PAY::DEF);
    create_and_share(pay);
    fill_payments(pay, 5);
    const auto before = contents(store);
    g_sync_fault = fail_sync;
    const Status s = op(pay);
    g_sync_fault = nullptr;
    EXPECT_EQ(s.code(), kNotConfirmed);
    EXPECT_EQ(store.error(), "DISK DID NOT CONFIRM - CHANGE MAY HAVE BEEN MADE");
    EXPECT_NE(contents(store), before);
  }
}

}  // namespace
}  // namespace brax
