// Randomized test of the record engine against a simple in-memory model:
// long random sequences of ADD/PUT/DELETE/SET/NEXT/PREVIOUS/SKIP/GET over
// files with unique, duplicate, multi-part and blank-excluded keys, checked
// after every step. The seed of a failing run is printed; rerun one with
// BRAXEN_MODEL_SEED=<seed>.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "record/catalogue.h"
#include "record/engine.h"
#include "record/keycode.h"
#include "record/test_util.h"

namespace brax {
namespace {

using Bytes = std::vector<uint8_t>;

// The model of one file: live records by position, and the key sequence.
struct Model {
  const FileDef* def;
  // Live records by position; std::map keeps them in position order, which entries() and SET's
  // pick rely on.
  std::map<uint32_t, Bytes> recs;
  // Where the key sequence stands. None: nothing set. Ends: SET to the whole key. Split: SET from
  // a value, between lo and hi. At: on entry `at`. BeforeFirst and AfterLast: SKIP ran off an end.
  enum Kind { None, Ends, Split, At, BeforeFirst, AfterLast } kind = None;
  // Index into def->keys of the key the sequence walks.
  int key = 0;
  // Each holds an encoded key with a position appended, in the same form as the entries they are
  // compared with.
  std::string lo, hi, at;
  // Position of the current record, which PUT and DELETE act on; 0 means there is none.
  uint32_t last = 0;

  // The entries the key walks: each record's encoded key followed by its position, sorted, so
  // equal values come in position order. Records whose key does not encode are left out.
  std::vector<std::string> entries(int k) const {
    std::vector<std::string> v;
    for (const auto& [pos, r] : recs) {
      std::string e;
      if (!encode_key(*def->keys[size_t(k)], r, e)) continue;
      append_position(e, pos);
      v.push_back(e);
    }
    std::sort(v.begin(), v.end());
    return v;
  }
  // The entry NEXT would reach. From At it is the first entry strictly after `at`, and from Split
  // the first at or after `lo`.
  std::optional<std::string> forward() const {
    const auto v = entries(key);
    std::vector<std::string>::const_iterator it;
    switch (kind) {
      case None:
      case AfterLast: return std::nullopt;
      case Ends:
      case BeforeFirst: it = v.begin(); break;
      case Split: it = std::lower_bound(v.begin(), v.end(), lo); break;
      case At: it = std::upper_bound(v.begin(), v.end(), at); break;
    }
    if (it == v.end()) return std::nullopt;
    return *it;
  }
  // The entry PREVIOUS would reach, mirroring forward(). From Split it is the last entry at or
  // below `hi`.
  std::optional<std::string> backward() const {
    const auto v = entries(key);
    std::vector<std::string>::const_iterator it;
    switch (kind) {
      case None:
      case BeforeFirst: return std::nullopt;
      case Ends:
      case AfterLast: it = v.end(); break;
      case Split: it = std::upper_bound(v.begin(), v.end(), hi); break;
      case At: it = std::lower_bound(v.begin(), v.end(), at); break;
    }
    if (it == v.begin()) return std::nullopt;
    return *std::prev(it);
  }
  // Whether `r` would repeat a unique key held by any record other than the one at `own`. ADD
  // passes 0, which no live record has because positions start at 1. A key that does not encode
  // never clashes.
  bool clash(const Bytes& r, uint32_t own) const {
    for (size_t k = 0; k < def->keys.size(); ++k) {
      const KeyDef& kd = *def->keys[k];
      if (!kd.unique) continue;
      std::string mine;
      if (!encode_key(kd, r, mine)) continue;
      for (const auto& [pos, other] : recs) {
        std::string e;
        if (pos != own && encode_key(kd, other, e) && e == mine) return true;
      }
    }
    return false;
  }
};

uint32_t pos_of(const std::string& e) { return entry_position(e); }

class ModelRun {
 public:
  ModelRun(const FileDef& def, uint32_t seed) : rng_(seed), file_(store_, def) {
    model_.def = &def;
    testing::create_and_share(file_);
  }

  // A random value for every text field from a tiny alphabet in mixed case,
  // so keys collide often; numbers and dates from small ranges. Some fields
  // stay blank so the code file's blank rule is exercised.
  void randomize(Record& r) {
    static const char* kWords[] = {"al", "AL", "Bo", "bo", "CY", "dee", "", "Al "};
    for (const FieldDef* f : r.def().fields) {
      // About one field in three is skipped and keeps whatever the buffer held, which for PUT and
      // SET is an existing record's value.
      if (coin(3)) continue;
      switch (f->type) {
        case FieldType::String: r.set_text(*f, coin(3) ? "" : kWords[pick(8)]); break;
        // Longs are 0, 10, 20 or 30; decimals are -2 to 2; numeric pictures are 0 to 3.
        case FieldType::Long: r.set_long(*f, int32_t(pick(4)) * 10); break;
        case FieldType::Decimal: (void)r.set_number(*f, int64_t(pick(5)) - 2); break;
        case FieldType::Picture:
          if (parse_numeric_picture(f->picture)) (void)r.set_number(*f, int64_t(pick(4)));
          break;
        default: break;
      }
    }
  }

  void step() {
    File& f = file_;
    Model& m = model_;
    // Weights out of 100: ADD 20, PUT 10, DELETE 6, SET 8, NEXT/PREVIOUS 30, SKIP 6, GET by
    // position 8, GET by key 7, close 1, count 4.
    const int op = int(pick(100));
    if (op < 20) {  // ADD
      f.rec.clear();
      randomize(f.rec);
      const Bytes r(f.rec.bytes().begin(), f.rec.bytes().end());
      // The clash is judged against the model before ADD, which expects kDuplicateKey instead of
      // kOk when there is one.
      const bool dup = m.clash(r, 0);
      const Status s = f.add();
      if (dup) {
        ASSERT_EQ(s.code(), kDuplicateKey);
      } else {
        ASSERT_EQ(s.code(), kOk);
        const uint32_t pos = uint32_t(f.pointer());
        ASSERT_GT(pos, 0u);
        ASSERT_EQ(m.recs.count(pos), 0u) << "ADD reused a live position";
        m.recs[pos] = r;
        m.last = pos;
      }
    } else if (op < 30) {  // PUT
      if (m.last == 0) return;
      // The new values go over whatever the buffer holds, so some fields keep the old record's
      // values.
      randomize(f.rec);
      const Bytes r(f.rec.bytes().begin(), f.rec.bytes().end());
      const Status s = f.put();
      // The current record may already be deleted, in which case PUT must report it missing.
      if (!m.recs.count(m.last)) {
        ASSERT_EQ(s.code(), kRecordNotFound);
      } else if (m.clash(r, m.last)) {
        ASSERT_EQ(s.code(), kDuplicateKey);
      } else {
        ASSERT_EQ(s.code(), kOk);
        m.recs[m.last] = r;
      }
    } else if (op < 36) {  // DELETE
      if (m.last == 0) return;
      const Status s = f.remove();
      // m.last is kept after a DELETE, so a second DELETE in a row checks kRecordNotFound.
      ASSERT_EQ(s.code(), m.recs.count(m.last) ? kOk : kRecordNotFound);
      m.recs.erase(m.last);
    } else if (op < 44) {  // SET
      m.key = int(pick(uint32_t(m.def->keys.size())));
      const KeyDef& k = *m.def->keys[size_t(m.key)];
      // Form 0 sets the whole key; form 1 sets from the buffer's value; form 2 sets from the value
      // and a position.
      const int form = int(pick(3));
      if (form == 0 || m.recs.empty()) {
        ASSERT_TRUE(f.set(k).ok());
        m.kind = Model::Ends;
      } else {
        auto it = std::next(m.recs.begin(), long(pick(uint32_t(m.recs.size()))));
        std::copy(it->second.begin(), it->second.end(), f.rec.bytes().begin());
        if (coin(3)) randomize(f.rec);
        std::string v;
        // A value that the blank rule keeps out of the key does not encode, so it is encoded again
        // with skip_blank cleared to give the model a value to place.
        if (!encode_key(k, f.rec.bytes(), v)) {
          KeyDef all = k;
          all.skip_blank = false;
          encode_key(all, f.rec.bytes(), v);
        }
        m.kind = Model::Split;
        if (form == 1) {
          ASSERT_TRUE(f.set_from(k).ok());
          // Positions 0 and 0xFFFFFFFF bracket every entry of the value. With entries AL@3 and
          // AL@7, NEXT finds AL@3 as the first at or after AL@0, and PREVIOUS finds AL@7 as the
          // last at or below AL@FFFFFFFF.
          m.lo = m.hi = v;
          append_position(m.lo, 0);
          append_position(m.hi, 0xFFFFFFFFu);
        } else {
          // With lo and hi equal to the value plus the record's own position, NEXT and PREVIOUS
          // both land on that record, provided randomize left its key unchanged.
          ASSERT_TRUE(f.set_from(k, int32_t(it->first)).ok());
          m.lo = v;
          append_position(m.lo, it->first);
          m.hi = m.lo;
        }
      }
    } else if (op < 74) {  // NEXT / PREVIOUS
      const bool fwd = coin(2);
      const auto want = fwd ? m.forward() : m.backward();
      // eof and bof are asked before the move and must agree with whether the model has an entry
      // in that direction.
      ASSERT_EQ(fwd ? f.eof() : f.bof(), !want.has_value());
      const Status s = fwd ? f.next() : f.previous();
      if (!want) {
        // A failed move leaves the model's sequence and current record as they were.
        ASSERT_EQ(s.code(), m.kind == Model::None ? kRecordNotAvailable : kRecordNotAvailable);
        return;
      }
      ASSERT_EQ(s.code(), kOk);
      const uint32_t pos = pos_of(*want);
      ASSERT_EQ(uint32_t(f.pointer()), pos);
      ASSERT_TRUE(std::equal(f.rec.bytes().begin(), f.rec.bytes().end(), m.recs.at(pos).begin()));
      // A move puts the sequence on the entry it reached, and that record becomes current.
      m.kind = Model::At;
      m.at = *want;
      m.last = pos;
    } else if (op < 80) {  // SKIP
      // SKIP without a sequence does nothing here.
      if (m.kind == Model::None) return;
      // n runs from -3 to 3.
      const int n = int(pick(7)) - 3;
      ASSERT_TRUE(f.skip(n).ok());
      // The model steps one entry at a time; running off the end sets AfterLast, so a later
      // PREVIOUS finds the last entry. SKIP leaves m.last as it was.
      for (int i = 0; i < n; ++i) {
        auto e = m.forward();
        if (!e) {
          m.kind = Model::AfterLast;
          break;
        }
        m.kind = Model::At, m.at = *e;
      }
      for (int i = 0; i > n; --i) {
        auto e = m.backward();
        if (!e) {
          m.kind = Model::BeforeFirst;
          break;
        }
        m.kind = Model::At, m.at = *e;
      }
    } else if (op < 88) {  // GET by position
      // Positions 1 to size+3 include deleted gaps and positions past the end, to test not-found.
      const uint32_t pos = pick(uint32_t(m.recs.size()) + 3) + 1;
      // A GET that fails must leave the buffer as it was.
      const Bytes before(f.rec.bytes().begin(), f.rec.bytes().end());
      const Status s = f.get(int32_t(pos));
      if (!m.recs.count(pos)) {
        ASSERT_EQ(s.code(), kRecordNotFound);
        ASSERT_TRUE(std::equal(before.begin(), before.end(), f.rec.bytes().begin()));
      } else {
        ASSERT_EQ(s.code(), kOk);
        ASSERT_TRUE(std::equal(f.rec.bytes().begin(), f.rec.bytes().end(), m.recs.at(pos).begin()));
        m.last = pos;
      }
    } else if (op < 95) {  // GET by key, DUPLICATE
      const int k = int(pick(uint32_t(m.def->keys.size())));
      const KeyDef& kd = *m.def->keys[size_t(k)];
      randomize(f.rec);
      std::string v;
      const bool in_key = encode_key(kd, f.rec.bytes(), v);
      std::optional<uint32_t> first;
      bool other = false;
      for (const std::string& e : m.entries(k)) {
        // The entries taken as the value's are those whose text begins with v.
        if (e.compare(0, v.size(), v) != 0) continue;
        // The first entry in key order is what GET by key must return.
        if (!first) first = pos_of(e);
        if (pos_of(e) != m.last) other = true;
      }
      // duplicate() is asked before GET, while m.last is current: it is true when a record other
      // than the current one holds the value.
      ASSERT_EQ(f.duplicate(kd), in_key && other);
      const Status s = f.get(kd);
      if (!in_key || !first) {
        ASSERT_EQ(s.code(), kRecordNotFound);
      } else {
        ASSERT_EQ(s.code(), kOk);
        ASSERT_EQ(uint32_t(f.pointer()), *first);
        m.last = *first;
      }
    } else if (op < 96) {  // close and share again
      f.close();
      ASSERT_TRUE(f.share().ok());
      // Closing loses the sequence and the current record.
      m.kind = Model::None;
      m.last = 0;
    } else {
      ASSERT_EQ(f.records(), m.recs.size());
    }
  }

  // Walks each key with NEXT from its start and compares positions with the model, then runs the
  // file's own check. It leaves the sequence at the start of key 0, with m.last set to the last
  // record read, so the model still matches the file.
  void check_all_keys() {
    for (size_t k = 0; k < model_.def->keys.size(); ++k) {
      const auto want = model_.entries(int(k));
      ASSERT_TRUE(file_.set(*model_.def->keys[k]).ok());
      std::vector<uint32_t> got;
      while (!file_.eof()) {
        ASSERT_TRUE(file_.next().ok());
        got.push_back(uint32_t(file_.pointer()));
      }
      std::vector<uint32_t> expect;
      for (const auto& e : want) expect.push_back(pos_of(e));
      ASSERT_EQ(got, expect) << "key " << model_.def->keys[k]->name;
      if (!got.empty()) model_.last = got.back();
    }
    std::vector<std::string> problems;
    ASSERT_TRUE(file_.check(problems).ok()) << (problems.empty() ? "" : problems[0]);
    ASSERT_TRUE(file_.set(*model_.def->keys[0]).ok());
    model_.kind = Model::Ends;
    model_.key = 0;
  }

 private:
  // Returns 0 for n == 0 (an empty model); coin(n) is true about once in n calls.
  uint32_t pick(uint32_t n) { return n == 0 ? 0 : uint32_t(rng_() % n); }
  bool coin(uint32_t n) { return pick(n) == 0; }

  std::mt19937 rng_;
  testing::TempDir dir_;
  Store store_ = testing::test_store(dir_.path());
  File file_;
  Model model_;
};

void run(const FileDef& def, uint32_t seed, int steps) {
  SCOPED_TRACE("seed " + std::to_string(seed) + " file " + def.file_name);
  ModelRun r(def, seed);
  for (int i = 0; i < steps; ++i) {
    SCOPED_TRACE("step " + std::to_string(i));
    r.step();
    // An ASSERT inside step() returns only from step(), so the run stops here, before a broken
    // file can cascade into more failures.
    if (::testing::Test::HasFatalFailure()) return;
    // Every 200 steps (i = 199, 399, ...) every key is checked in full.
    if (i % 200 == 199) {
      r.check_all_keys();
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
  r.check_all_keys();
}

std::vector<uint32_t> seeds() {
  // One given seed reruns a single run; otherwise two fresh random seeds are tried.
  if (const char* s = std::getenv("BRAXEN_MODEL_SEED")) return {uint32_t(std::strtoul(s, nullptr, 10))};
  std::random_device rd;
  return {rd(), rd()};
}

TEST(EngineModel, CodeFileUniqueAndBlankExcludedKeys) {
  for (uint32_t seed : seeds()) run(REP::DEF, seed, 3000);
}

TEST(EngineModel, VendorsMultiPartUniqueKey) {
  for (uint32_t seed : seeds()) run(VEN::DEF, seed, 3000);
}

TEST(EngineModel, PaymentsDuplicateKeys) {
  for (uint32_t seed : seeds()) run(PAY::DEF, seed, 3000);
}

TEST(EngineModel, SetsFourPartKey) {
  for (uint32_t seed : seeds()) run(MOD::DEF, seed, 2000);
}

// Enough records to split leaves and branches several levels deep, with
// deletes that empty whole leaves again.
TEST(EngineModel, DeepTrees) {
  testing::TempDir dir;
  Store store = testing::test_store(dir.path());
  store.sync_writes = false;
  File f(store, CIT::DEF);
  testing::create_and_share(f);
  std::mt19937 rng(std::random_device{}());
  const uint32_t seed = rng();
  SCOPED_TRACE("seed " + std::to_string(seed));
  // The seed is drawn and then reseeded, so the traced seed reproduces the whole run.
  rng.seed(seed);
  std::map<int, uint32_t> zips;  // zip -> position
  for (int i = 0; i < 20000; ++i) {
    // 20000 draws from 60000 zips repeat often, and the zip key is unique, so every repeat must be
    // refused with kDuplicateKey.
    const int zip = int(rng() % 60000);
    f.rec.clear();
    ASSERT_TRUE(f.rec.set_number(CIT::ZIP, zip));
    f.rec.set_text(CIT::CITY, std::string(1, char('A' + rng() % 26)) + std::to_string(zip % 97));
    const Status s = f.add();
    ASSERT_EQ(s.code(), zips.count(zip) ? kDuplicateKey : kOk);
    if (s.ok()) zips[zip] = uint32_t(f.pointer());
  }
  // Delete a long run of neighbours, so whole leaves empty out.
  auto it = zips.begin();
  // The deletes start a quarter of the way into the zips, in zip order.
  std::advance(it, long(zips.size() / 4));
  // Up to 3000 neighbouring zips are removed, and zips is kept equal to the file.
  for (int i = 0; i < 3000 && it != zips.end(); ++i) {
    ASSERT_TRUE(f.get(int32_t(it->second)).ok());
    ASSERT_TRUE(f.remove().ok());
    it = zips.erase(it);
  }
  // Every other one of the rest.
  bool odd = false;
  for (auto j = zips.begin(); j != zips.end();) {
    // odd is flipped before the test, so the first, third, fifth and so on of the remaining zips
    // are removed.
    if ((odd = !odd)) {
      ASSERT_TRUE(f.get(int32_t(j->second)).ok());
      ASSERT_TRUE(f.remove().ok());
      j = zips.erase(j);
    } else {
      ++j;
    }
  }
  ASSERT_TRUE(f.flush().ok());
  ASSERT_TRUE(f.set(CIT::BY_ZIP).ok());
  auto want = zips.begin();
  // A full forward walk must give the remaining zips in order and no others; the backward walk
  // below checks the reverse.
  while (!f.eof()) {
    ASSERT_TRUE(f.next().ok());
    ASSERT_NE(want, zips.end());
    EXPECT_EQ(f.rec.number(CIT::ZIP), want->first);
    ++want;
  }
  EXPECT_EQ(want, zips.end());
  ASSERT_TRUE(f.set(CIT::BY_ZIP).ok());
  auto back = zips.rbegin();
  while (!f.bof()) {
    ASSERT_TRUE(f.previous().ok());
    ASSERT_NE(back, zips.rend());
    EXPECT_EQ(f.rec.number(CIT::ZIP), back->first);
    ++back;
  }
  std::vector<std::string> problems;
  EXPECT_TRUE(f.check(problems).ok()) << (problems.empty() ? "" : problems[0]);
}

}  // namespace
}  // namespace brax
