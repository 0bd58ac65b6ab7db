/*
 * Exercises the record engine through File objects over a store in a temporary directory: adding,
 * reading by position and by key, walking keyed sequences both ways, unique and blank keys,
 * enciphered files, and the status codes and error text each failure leaves. Most tests use the
 * PaymentsTest fixture, which creates a PAY file and adds four payments with fixed positions and
 * dates, so expected orders can be written out by hand. A sequence is positioned with set() or
 * set_from() first; walk and walk_back then read it with next() or previous() and join the
 * CUSTOMER values.
 */
#include "record/engine.h"

#include <gtest/gtest.h>

#include "record/catalogue.h"
#include "record/test_util.h"

namespace brax {
namespace {

using testing::create_and_share;
using testing::TempDir;
using testing::test_store;

// Clears the buffer first so no field of the previous payment carries over into this one.
// ASSERT_EQ returns from this helper only, so the calling test goes on after a failed add; the
// customer in the failure message tells which add failed.
void add_payment(File& f, const char* customer, const char* descr, int32_t date, const char* dep = "N") {
  f.rec.clear();
  f.rec.set_text(PAY::CUSTOMER, customer);
  f.rec.set_text(PAY::DESCRIPTION, descr);
  f.rec.set_long(PAY::DATE, date);
  f.rec.set_text(PAY::DEPOSITED, dep);
  ASSERT_EQ(f.add().code(), kOk) << customer;
}

// Reads the whole sequence forward from the current SET and returns the
// customers in order.
std::string walk(File& f) {
  std::string out;
  while (!f.eof()) {
    // Stops on the first failed read too, so a failure that leaves eof unset cannot loop forever;
    // eof is tested before reading, so a walk begun at the end yields an empty string.
    if (!f.next().ok()) break;
    if (!out.empty()) out += ",";
    out += f.rec.text(PAY::CUSTOMER);
  }
  return out;
}

// Mirror of walk: reads with previous() until bof, so the customers come out in descending key
// order.
std::string walk_back(File& f) {
  std::string out;
  while (!f.bof()) {
    if (!f.previous().ok()) break;
    if (!out.empty()) out += ",";
    out += f.rec.text(PAY::CUSTOMER);
  }
  return out;
}

class PaymentsTest : public ::testing::Test {
 protected:
  // Positions follow the order of adding: C is 1, a is 2, B is 3 and d is 4, as the get() calls in
  // the tests rely on. B and d share date 20, to show how equal keys are ordered.
  void SetUp() override {
    create_and_share(pay);
    add_payment(pay, "C", "x", 30);
    add_payment(pay, "a", "y", 10);
    add_payment(pay, "B", "z", 20);
    add_payment(pay, "d", "w", 20);
  }
  // Members are built in declaration order, so the directory exists before the store takes its
  // path, and the store before the file that uses it.
  TempDir dir;
  Store store = test_store(dir.path());
  File pay{store, PAY::DEF};
};

TEST_F(PaymentsTest, SetAtEitherEnd) {
  ASSERT_TRUE(pay.set(PAY::BY_CUSTOMER).ok());
  EXPECT_EQ(walk(pay), "a,B,C,d");  // text keys compare upper-cased
  // The walk above left the file at its end, so the sequence is set again before reading
  // backwards.
  ASSERT_TRUE(pay.set(PAY::BY_CUSTOMER).ok());
  EXPECT_EQ(walk_back(pay), "d,C,B,a");
  // BY_DATE puts a (10) first, then B and d (both 20, positions 3 and 4), then C (30).
  ASSERT_TRUE(pay.set(PAY::BY_DATE).ok());
  EXPECT_EQ(walk(pay), "a,B,d,C");  // equal dates follow record position
  EXPECT_EQ(pay.records(), 4u);
}

TEST_F(PaymentsTest, SetAtAValueBetweenKeys) {
  // Date 15 lies between a's 10 and B's 20, so no record matches exactly.
  pay.rec.clear();
  pay.rec.set_long(PAY::DATE, 15);
  ASSERT_TRUE(pay.set_from(PAY::BY_DATE).ok());
  ASSERT_TRUE(pay.next().ok());
  EXPECT_EQ(pay.rec.text(PAY::CUSTOMER), "B");  // the larger neighbour
  // next() loaded B's record into the buffer, so the date is set back to 15 before positioning
  // again.
  pay.rec.set_long(PAY::DATE, 15);
  ASSERT_TRUE(pay.set_from(PAY::BY_DATE).ok());
  ASSERT_TRUE(pay.previous().ok());
  EXPECT_EQ(pay.rec.text(PAY::CUSTOMER), "a");  // the smaller one
  // On an equal value NEXT starts at the first, PREVIOUS at the last.
  pay.rec.set_long(PAY::DATE, 20);
  ASSERT_TRUE(pay.set_from(PAY::BY_DATE).ok());
  // From date 20 forward: B and d, the two 20s in position order, then C.
  EXPECT_EQ(walk(pay), "B,d,C");
  pay.rec.set_long(PAY::DATE, 20);
  ASSERT_TRUE(pay.set_from(PAY::BY_DATE).ok());
  // Backwards from 20 starts at the last 20, d, then B and on to a; C is never reached.
  EXPECT_EQ(walk_back(pay), "d,B,a");
}

TEST_F(PaymentsTest, LowestAndHighestFills) {
  pay.rec.clear(Fill::Highest);
  // A buffer filled with highest values lies after every key, so the sequence starts at its end
  // and nothing is read forward.
  ASSERT_TRUE(pay.set_from(PAY::BY_DATE).ok());
  EXPECT_TRUE(pay.eof());
  EXPECT_EQ(walk(pay), "");
  pay.rec.clear(Fill::Lowest);
  ASSERT_TRUE(pay.set_from(PAY::BY_DATE).ok());
  EXPECT_EQ(walk(pay), "a,B,d,C");
  // Lowest fill with the leading component set finds that value's first.
  pay.rec.clear(Fill::Lowest);
  pay.rec.set_text(PAY::DEPOSITED, "N");
  // The other components stay at their lowest, so of the four "N" payments the first by
  // description comes back: w sorts before x, y and z.
  ASSERT_TRUE(pay.set_from(PAY::BY_DEPOSITED).ok());
  ASSERT_TRUE(pay.next().ok());
  EXPECT_EQ(pay.rec.text(PAY::DESCRIPTION), "w");
}

// Keys on a number (a DECIMAL, a numeric picture stored as text): negative
// values come before positive ones, ten after nine, and the lowest fill
// positions at the very first record.
TEST(Engine, NumericKeysOrderByValue) {
  // Bundles the file, its numeric key and that key's field, so the same checks run over both
  // files.
  struct Case {
    const FileDef* def;
    const KeyDef* key;
    const FieldDef* field;
  };
  const Case cases[] = {{&PAY::DEF, &PAY::BY_NUMBER, &PAY::NUMBER}, {&ORD::DEF, &ORD::BY_PO_NO, &ORD::PO_NO}};
  for (const Case& c : cases) {
    // Labels any failure with the file being tested.
    SCOPED_TRACE(c.def->file_name);
    // Each case gets its own directory and store, so each file is created from nothing.
    TempDir dir;
    Store store = test_store(dir.path());
    File f(store, *c.def);
    create_and_share(f);
    // Added out of order with mixed signs and differing digit counts: -12 and 12, 9 and 12, -100
    // and -5.
    for (int64_t v : {12, -5, 3, -100, 9, 0, -12}) {
      f.rec.clear();
      ASSERT_TRUE(f.rec.set_number(*c.field, v)) << v;
      ASSERT_TRUE(f.add().ok()) << v;
    }
    // Reads the whole sequence in one direction from the current position, collecting the numeric
    // field.
    auto walk_numbers = [&](bool forward) {
      std::vector<int64_t> out;
      while (forward ? !f.eof() : !f.bof()) {
        if (!(forward ? f.next() : f.previous()).ok()) break;
        out.push_back(f.rec.number(*c.field));
      }
      return out;
    };
    const std::vector<int64_t> ascending = {-100, -12, -5, 0, 3, 9, 12};
    ASSERT_TRUE(f.set(*c.key).ok());
    EXPECT_EQ(walk_numbers(true), ascending);
    f.rec.clear(Fill::Lowest);
    ASSERT_TRUE(f.set_from(*c.key).ok());
    EXPECT_EQ(walk_numbers(true), ascending);
    // Highest fill, then previous(), reads the same values in descending order.
    f.rec.clear(Fill::Highest);
    ASSERT_TRUE(f.set_from(*c.key).ok());
    EXPECT_EQ(walk_numbers(false), std::vector<int64_t>(ascending.rbegin(), ascending.rend()));
    // A value between two negative ones: NEXT reads the larger neighbour.
    f.rec.clear();
    // -7 lies between -12 and -5, so next() must read -5.
    ASSERT_TRUE(f.rec.set_number(*c.field, -7));
    ASSERT_TRUE(f.set_from(*c.key).ok());
    ASSERT_TRUE(f.next().ok());
    EXPECT_EQ(f.rec.number(*c.field), -5);
  }
}

TEST_F(PaymentsTest, SetWithPositionAndSkipBack) {
  ASSERT_TRUE(pay.set(PAY::BY_DATE).ok());
  // BY_DATE order is a, B, d, C, so the second next() reads B.
  ASSERT_TRUE(pay.next().ok());
  ASSERT_TRUE(pay.next().ok());  // B
  // B's record position, 3, kept to position on B again later.
  const int32_t b = pay.pointer();
  // GET of another record does not move the sequence; SKIP -1 and NEXT
  // read the same record again.
  ASSERT_TRUE(pay.get(1).ok());
  EXPECT_EQ(pay.rec.text(PAY::CUSTOMER), "C");
  // skip(-1) steps the sequence back over B, the last record it read, so the following next()
  // reads B again.
  ASSERT_TRUE(pay.skip(-1).ok());
  ASSERT_TRUE(pay.next().ok());
  EXPECT_EQ(pay.rec.text(PAY::CUSTOMER), "B");
  // SET(key, key, pointer) lands on exactly that record.
  ASSERT_TRUE(pay.get(4).ok());  // d, date 20, position 4
  // The buffer holds d's date (20) from get(4); the pointer picks d out of the two records dated
  // 20, so next() reads d rather than B.
  ASSERT_TRUE(pay.set_from(PAY::BY_DATE, 4).ok());
  ASSERT_TRUE(pay.next().ok());
  EXPECT_EQ(pay.rec.text(PAY::CUSTOMER), "d");
  ASSERT_TRUE(pay.get(b).ok());
  // Positioned on B by its date and pointer, previous() reads B itself, so the position sits at
  // that record in either direction.
  ASSERT_TRUE(pay.set_from(PAY::BY_DATE, b).ok());
  ASSERT_TRUE(pay.previous().ok());
  EXPECT_EQ(pay.rec.text(PAY::CUSTOMER), "B");
  // SKIP past the end leaves nothing to read forward.
  ASSERT_TRUE(pay.set(PAY::BY_DATE).ok());
  // Skipping ten from the start runs past all four records.
  ASSERT_TRUE(pay.skip(10).ok());
  EXPECT_TRUE(pay.eof());
  // Reading back from the end gives the whole date order reversed.
  EXPECT_EQ(walk_back(pay), "C,d,B,a");
}

TEST_F(PaymentsTest, ChangingTheKeyFieldWhileReadingContinuesFromTheOldPlace) {
  // Closing a deposit: walk BY_DEPOSITED from the first "N", mark each "Y".
  add_payment(pay, "e", "v", 5, "Y");
  pay.rec.clear(Fill::Lowest);
  pay.rec.set_text(PAY::DEPOSITED, "N");
  ASSERT_TRUE(pay.set_from(PAY::BY_DEPOSITED).ok());
  int marked = 0;
  // Each put() takes the current record out of the "N" run of BY_DEPOSITED, yet the following
  // next() reads the next "N" record: the sequence continues from where the record stood before
  // the change.
  while (!pay.eof()) {
    ASSERT_TRUE(pay.next().ok());
    if (pay.rec.text(PAY::DEPOSITED) != "N") break;
    pay.rec.set_text(PAY::DEPOSITED, "Y");
    pay.rec.set_long(PAY::DATEDEP, 99);
    ASSERT_TRUE(pay.put().ok());
    ++marked;
  }
  // All four fixture payments; the fifth was already "Y".
  EXPECT_EQ(marked, 4);
  pay.rec.set_text(PAY::DEPOSITED, "N");
  // No "N" payment is left, so the first record at or after the buffer's "N" key is one of the
  // "Y"s.
  ASSERT_TRUE(pay.set_from(PAY::BY_DEPOSITED).ok());
  ASSERT_TRUE(pay.next().ok());
  EXPECT_EQ(pay.rec.text(PAY::DEPOSITED), "Y");
}

TEST_F(PaymentsTest, FailedReadsLeaveTheBufferAlone) {
  ASSERT_TRUE(pay.get(2).ok());
  // Record 99 does not exist; the store keeps the same code along with its text.
  EXPECT_EQ(pay.get(99).code(), kRecordNotFound);
  EXPECT_EQ(store.errorcode(), kRecordNotFound);
  EXPECT_EQ(store.error(), "RECORD NOT FOUND");
  // The failed get left a's record in the buffer.
  EXPECT_EQ(pay.rec.text(PAY::CUSTOMER), "a");
  pay.rec.set_long(PAY::DATE, 11);
  // No payment is dated 11, so this keyed get fails too and the buffer still holds a's customer.
  EXPECT_EQ(pay.get(PAY::BY_DATE).code(), kRecordNotFound);
  EXPECT_EQ(pay.rec.text(PAY::CUSTOMER), "a");
  ASSERT_TRUE(pay.get(1).ok());
  // A successful read clears the store's error text.
  EXPECT_EQ(store.error(), "");
}

TEST_F(PaymentsTest, GetByKeyNeedsEveryComponent) {
  pay.rec.clear();
  // Lower-case "n" with "Z" matches B's "N" and "z", since text keys compare upper-cased.
  pay.rec.set_text(PAY::DEPOSITED, "n");
  pay.rec.set_text(PAY::DESCRIPTION, "Z");
  ASSERT_TRUE(pay.get(PAY::BY_DEPOSITED).ok());
  EXPECT_EQ(pay.rec.text(PAY::CUSTOMER), "B");
  pay.rec.set_text(PAY::DEPOSITED, "N");
  pay.rec.set_text(PAY::DESCRIPTION, "q");
  // The leading component matches, but no payment has description "q", so an exact get fails.
  EXPECT_EQ(pay.get(PAY::BY_DEPOSITED).code(), kRecordNotFound);
}

TEST_F(PaymentsTest, DeletedSlotsAreReused) {
  ASSERT_TRUE(pay.get(2).ok());
  // Removes a, which was at position 2.
  ASSERT_TRUE(pay.remove().ok());
  EXPECT_EQ(pay.records(), 3u);
  EXPECT_EQ(pay.get(2).code(), kRecordNotFound);
  // The new payment takes the freed slot 2 instead of a new position 5; dated 1, it reads first by
  // date.
  add_payment(pay, "f", "u", 1);
  EXPECT_EQ(pay.pointer(), 2);
  ASSERT_TRUE(pay.set(PAY::BY_DATE).ok());
  EXPECT_EQ(walk(pay), "f,B,d,C");
}

TEST(Engine, EmptyFile) {
  TempDir dir;
  Store store = test_store(dir.path());
  File pay(store, PAY::DEF);
  create_and_share(pay);
  // With no records, the set sequence is at both ends at once, and next() reports nothing
  // available rather than record not found.
  ASSERT_TRUE(pay.set(PAY::BY_DATE).ok());
  EXPECT_TRUE(pay.eof());
  EXPECT_TRUE(pay.bof());
  EXPECT_EQ(pay.next().code(), kRecordNotAvailable);
  EXPECT_EQ(pay.records(), 0u);
}

TEST(Engine, UniqueKeys) {
  TempDir dir;
  Store store = test_store(dir.path());
  File cus(store, CUS::DEF);
  create_and_share(cus);
  // BY_CUSTOMER is unique and compares without case, so "SMITH, JOHN" below clashes with this one.
  cus.rec.set_text(CUS::CUSTOMER, "Smith, John");
  ASSERT_TRUE(cus.add().ok());
  cus.rec.set_text(CUS::CUSTOMER, "JONES");
  ASSERT_TRUE(cus.add().ok());
  cus.rec.clear();
  // The buffer is cleared, so the clash comes from the customer alone; a different city does not
  // help.
  cus.rec.set_text(CUS::CUSTOMER, "SMITH, JOHN");
  cus.rec.set_text(CUS::CITY, "ELSEWHERE");
  EXPECT_TRUE(cus.duplicate(CUS::BY_CUSTOMER));
  // duplicate() only reports; add() enforces, refusing the record and leaving the count at two.
  EXPECT_EQ(cus.add().code(), kDuplicateKey);
  EXPECT_EQ(store.error(), "CREATES DUPLICATE KEY");
  EXPECT_EQ(cus.records(), 2u);
  // PUT onto another record's value is refused too, and changes nothing.
  cus.rec.set_text(CUS::CUSTOMER, "smith, john");
  EXPECT_EQ(cus.put().code(), kDuplicateKey);
  cus.rec.set_text(CUS::CUSTOMER, "JONES");
  // Reads JONES back, so the buffer holds a stored record whose key matches only itself.
  ASSERT_TRUE(cus.get(CUS::BY_CUSTOMER).ok());
  EXPECT_FALSE(cus.duplicate(CUS::BY_CUSTOMER));  // itself does not count
  EXPECT_FALSE(cus.duplicate());
}

TEST(Engine, BlankKeyValuesTakeNoPartInCodeFileKeys) {
  TempDir dir;
  Store store = test_store(dir.path());
  File rep(store, REP::DEF);
  create_and_share(rep);
  rep.rec.clear();
  // A repair code with the technician left blank; AL and BOB below have blank repair codes.
  rep.rec.set_text(REP::REPCODE, "R1");
  ASSERT_TRUE(rep.add().ok());
  rep.rec.clear();
  rep.rec.set_text(REP::TECHNICIAN, "AL");
  ASSERT_TRUE(rep.add().ok());  // its blank repair code collides with nothing
  rep.rec.clear();
  rep.rec.set_text(REP::TECHNICIAN, "BOB");
  ASSERT_TRUE(rep.add().ok());
  rep.rec.clear();
  rep.rec.set_text(REP::TECHNICIAN, "bob");
  // Clashes with BOB, case aside: a filled technician value is still unique.
  EXPECT_EQ(rep.add().code(), kDuplicateKey);
  // Only R1 has a repair code, so one record is listed.
  ASSERT_TRUE(rep.set(REP::BY_REPCODE).ok());
  int n = 0;
  while (!rep.eof() && rep.next().ok()) ++n;
  EXPECT_EQ(n, 1);  // the technicians are not listed by repair code
  // AL and BOB are listed; R1, with a blank technician, is left out.
  ASSERT_TRUE(rep.set(REP::BY_TECH).ok());
  n = 0;
  while (!rep.eof() && rep.next().ok()) ++n;
  EXPECT_EQ(n, 2);
}

TEST(Engine, VendorsOfOneNameDifferInTheirFlag) {
  TempDir dir;
  Store store = test_store(dir.path());
  File ven(store, VEN::DEF);
  create_and_share(ven);
  // The same vendor name twice, flagged "Y" and blank; both are added, so the flag tells them
  // apart.
  for (const char* yn : {"Y", " "}) {
    ven.rec.clear();
    ven.rec.set_text(VEN::VENDOR, "ACME");
    ven.rec.set_text(VEN::VENDOR_YN, yn);
    ASSERT_TRUE(ven.add().ok()) << yn;
  }
  // A cleared buffer leaves the flag blank, so "acme" matches the second ACME record.
  ven.rec.clear();
  ven.rec.set_text(VEN::VENDOR, "acme");
  EXPECT_EQ(ven.add().code(), kDuplicateKey);
}

TEST(Engine, SetupRecordAndMemoAreEnciphered) {
  TempDir dir;
  Store store = test_store(dir.path());
  {
    File set(store, SET::DEF);
    create_and_share(set);
    // A newly created file has no record 1.
    EXPECT_EQ(set.get(1).code(), kRecordNotFound);
    set.rec.set_text(SET::COMPANY, "BRAXEN TV AND VIDEO");
    set.rec.memo() = "THIS CERTIFICATE COVERS PARTS AND LABOR";
    ASSERT_TRUE(set.add().ok());
    EXPECT_EQ(set.pointer(), 1);
  }
  // Neither text is readable in the files.
  for (const char* name : {"SETUP.DAT", "SETUP.MEM"}) {
    FILE* fp = std::fopen(dir.file(name).c_str(), "rb");
    ASSERT_NE(fp, nullptr);
    std::string bytes;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, fp)) > 0) bytes.append(buf, n);
    std::fclose(fp);
    EXPECT_EQ(bytes.find("BRAXEN TV"), std::string::npos) << name;
    EXPECT_EQ(bytes.find("CERTIFICATE"), std::string::npos) << name;
  }
  File set(store, SET::DEF);
  ASSERT_TRUE(set.share().ok());
  ASSERT_TRUE(set.get(1).ok());
  EXPECT_EQ(set.rec.text(SET::COMPANY), "BRAXEN TV AND VIDEO");
  EXPECT_EQ(set.rec.memo(), "THIS CERTIFICATE COVERS PARTS AND LABOR");
  set.close();
  // A second store over the same directory, with another owner password, cannot open the file.
  Store wrong = test_store(dir.path());
  wrong.set_owner_password("12345678");
  File other(wrong, SET::DEF);
  EXPECT_EQ(other.share().code(), kAccessDenied);
  // The store keeps the key it worked out for the next opening, but only
  // for the same password: changed, the file is refused.
  ASSERT_TRUE(set.share().ok());
  EXPECT_TRUE(store.derived_key.valid);
  set.close();
  // The cached key was worked out under the old password, so this share() is refused.
  store.set_owner_password("12345678");
  EXPECT_EQ(set.share().code(), kAccessDenied);
  // Restoring the password the file was made with opens it again.
  store.set_owner_password(Store::default_owner_password());
  ASSERT_TRUE(set.share().ok());
  ASSERT_TRUE(set.get(1).ok());
  EXPECT_EQ(set.rec.text(SET::COMPANY), "BRAXEN TV AND VIDEO");
}

TEST(Engine, OperationsOnAClosedFile) {
  TempDir dir;
  Store store = test_store(dir.path());
  File pay(store, PAY::DEF);
  // Without create_and_share no PAY file exists on disk.
  EXPECT_EQ(pay.share().code(), kFileNotFound);
  EXPECT_EQ(store.error(), "FILE NOT FOUND");
  // After the failed share() the file is not open, so add() and get() report that rather than
  // record not found.
  EXPECT_EQ(pay.add().code(), kFileNotOpen);
  EXPECT_EQ(pay.get(1).code(), kFileNotOpen);
  // Create rights cover the SET file only, so creating PAY is refused.
  store.set_create_rights({&SET::DEF});
  EXPECT_EQ(pay.create().code(), kNoCreateAttribute);
  EXPECT_EQ(store.error(), "NO CREATE ATTRIBUTE");
}

TEST(Engine, BuildNeedsTheFileAlone) {
  TempDir dir;
  Store store = test_store(dir.path());
  File pay(store, PAY::DEF);
  create_and_share(pay);
  // share() opens the file for shared use, and build() refuses to run on it.
  EXPECT_EQ(pay.build().code(), kExclusiveRequired);
  pay.close();
  // Reopened with open(), which gives the file alone, build() succeeds.
  ASSERT_TRUE(pay.open().ok());
  EXPECT_TRUE(pay.build().ok());
}

}  // namespace
}  // namespace brax
