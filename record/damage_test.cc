// Damaged files: every walk over a key file ends, nothing is read past a
// page, and damage is reported as such. Each case damages a small file made
// here; nothing binary is stored with the tests.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <map>

#include "record/catalogue.h"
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

// A SETUP.DAT header asking for an endless key derivation is refused at
// once, before any derivation.
TEST(DamagedSetup, HugeDerivationCountIsRefusedAtOnce) {
  TempDir dir;
  Store store = test_store(dir.path());
  File set(store, SET::DEF);
  ASSERT_TRUE(set.create().ok());
  std::string dat = read_file(dir.file("SETUP.DAT"));
  st32(u8(dat, 112), 0xFFFFFFFFu);
  write_file(dir.file("SETUP.DAT"), dat);
  EXPECT_EQ(set.share().code(), kInvalidDataFile);
}

}  // namespace
}  // namespace brax
