// Backups taken while another process (a station) keeps adding and changing
// records, and putting a backup back.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>
#include <random>

#include "record/catalogue.h"
#include "record/test_util.h"
#include "tools/dataops.h"

namespace brax {
namespace {

using testing::TempDir;
using testing::test_store;
namespace fs = std::filesystem;

// Every field of a test record comes from one number, so a record that is
// half of one version and half of another shows.
void fill_payment(Record& r, int v) {
  // Clearing first matters because the station reuses pay.rec right after a get, so nothing of the
  // record it just read may stay behind.
  r.clear();
  r.set_text(PAY::CUSTOMER, "C" + std::to_string(v));
  r.set_text(PAY::DESCRIPTION, "D" + std::to_string(v));
  r.set_text(PAY::CHECK_NO, std::to_string(v));
  // The date and cash wrap so they stay in a fixed range. For example, v = 100003 gives a date of
  // 80000 + 100003 % 5000 = 80003 and cash 100003 % 100000 = 3.
  r.set_long(PAY::DATE, 80000 + v % 5000);
  (void)r.set_number(PAY::CASH, v % 100000);
}
// Rebuilds the record its CHECK_NO says it should be and compares bytes. A record with CHECK_NO
// "7" must read C7, D7, date 80007 and cash 7, so a mix of two versions fails. A CHECK_NO that is
// no number makes std::stoi throw, which fails the test.
bool whole_payment(const Record& r) {
  const std::string v = r.text(PAY::CHECK_NO);
  Record want(PAY::DEF);
  fill_payment(want, std::stoi(v));
  // Sizes are compared first so std::equal never reads past the end of r's bytes.
  return want.bytes().size() == r.bytes().size() &&
         std::equal(want.bytes().begin(), want.bytes().end(), r.bytes().begin());
}
// The name depends only on id and is how the station finds the record again. The other three
// fields carry the version v.
void fill_customer(Record& r, int id, int v) {
  r.clear();
  r.set_text(CUS::CUSTOMER, "NAME " + std::to_string(id));
  r.set_text(CUS::ADDRESS, "A" + std::to_string(v));
  r.set_text(CUS::CITY, "T" + std::to_string(v));
  r.set_text(CUS::PHONE_DESCR, std::to_string(v));
}
bool whole_customer(const Record& r) {
  // substr(5) skips "NAME " (five characters), so "NAME 42" gives id 42.
  const int id = std::stoi(r.text(CUS::CUSTOMER).substr(5));
  Record want(CUS::DEF);
  fill_customer(want, id, std::stoi(r.text(CUS::PHONE_DESCR)));
  return std::equal(want.bytes().begin(), want.bytes().end(), r.bytes().begin());
}

// A station: adds payments and changes payments and customers until
// `stop` exists.
[[noreturn]] void station(const std::string& dir, const std::string& stop) {
  Store s = test_store(dir);
  s.sync_writes = false;
  File pay(s, PAY::DEF), cus(s, CUS::DEF);
  // Each failing step in the station ends with its own status, 2 to 6. ::_exit leaves the forked
  // child without running atexit handlers or flushing stdio.
  if (!pay.share().ok() || !cus.share().ok()) ::_exit(2);
  std::mt19937 rng(uint32_t(::getpid()));
  // Versions start at 100000, above the 0..2999 the setup used. The loop runs until the parent
  // creates the stop file.
  for (int v = 100000; !fs::exists(stop); ++v) {
    // v % 3 rotates the work. 100000 changes a payment, 100001 changes a customer, and 100002 adds
    // a payment.
    switch (v % 3) {
      case 0:
        fill_payment(pay.rec, v);
        if (!pay.add().ok()) ::_exit(3);
        break;
      case 1:
        // A random record number in 1..records() is read. If the read fails, this step is skipped
        // rather than ending the station.
        if (!pay.get(int32_t(1 + rng() % pay.records())).ok()) break;
        fill_payment(pay.rec, v);
        if (!pay.put().ok()) ::_exit(4);
        break;
      default: {
        const int id = int(rng() % 300);
        // The key alone (version 0) is enough for the BY_CUSTOMER lookup. Every id from 0 to 299
        // exists because the setup added them all.
        fill_customer(cus.rec, id, 0);
        if (!cus.get(CUS::BY_CUSTOMER).ok()) ::_exit(5);
        fill_customer(cus.rec, id, v);
        if (!cus.put().ok()) ::_exit(6);
        break;
      }
    }
  }
  ::_exit(0);
}

TEST(Backup, TakenWhileAStationWritesEachRecordIsWhole) {
  TempDir d, b;
  Store s = test_store(d.path());
  {
    // These files are closed at the end of this block, before the station starts.
    File pay(s, PAY::DEF), cus(s, CUS::DEF);
    testing::create_and_share(pay);
    testing::create_and_share(cus);
    s.sync_writes = false;
    for (int v = 0; v < 3000; ++v) {
      fill_payment(pay.rec, v);
      ASSERT_TRUE(pay.add().ok());
    }
    for (int id = 0; id < 300; ++id) {
      fill_customer(cus.rec, id, id);
      ASSERT_TRUE(cus.add().ok());
    }
    s.sync_writes = true;
  }
  // Creating this file is the only way the parent tells the station to stop.
  const std::string stop = d.file("stop");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) station(d.path(), stop);

  // The payment count of each backup.
  std::vector<uint32_t> seen;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("backup " + std::to_string(round + 1));
    // The pause lets the station change records between backups.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    std::string msg;
    // Every round backs up into the same directory b.
    ASSERT_EQ(backup_dir(s, b.path(), msg), 0) << msg;
    Store bs = test_store(b.path());
    for (const FileDef* def : {&PAY::DEF, &CUS::DEF}) {
      msg.clear();
      // The check runs on the copy in the backup, not on the live files.
      EXPECT_EQ(check_file(bs, *def, msg), 0) << msg;
    }
    File pay(bs, PAY::DEF), cus(bs, CUS::DEF);
    ASSERT_TRUE(pay.share().ok());
    ASSERT_TRUE(cus.share().ok());
    int broken = 0;
    ASSERT_TRUE(pay.scan([&](uint32_t, std::span<const uint8_t> r, const std::string&) {
                     Record rec(PAY::DEF);
                     std::copy(r.begin(), r.end(), rec.bytes().begin());
                     broken += !whole_payment(rec);
                     return true;
                   }).ok());
    ASSERT_TRUE(cus.scan([&](uint32_t, std::span<const uint8_t> r, const std::string&) {
                     Record rec(CUS::DEF);
                     std::copy(r.begin(), r.end(), rec.bytes().begin());
                     broken += !whole_customer(rec);
                     return true;
                   }).ok());
    EXPECT_EQ(broken, 0);
    // Customers are only changed, never added, so every backup holds exactly 300.
    EXPECT_EQ(cus.records(), 300u);
    seen.push_back(pay.records());
  }
  { std::ofstream(stop).put('x'); }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Any other status is one of the station's failure codes, 2 to 6.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  // The station went on working between the backups.
  EXPECT_LT(seen.front(), seen.back());

  // Restoring puts the last backup back.
  std::string msg;
  // The restore runs after the station has exited, so the live files then match the last backup's
  // count.
  ASSERT_EQ(restore_dir(s, b.path(), msg), 0) << msg;
  EXPECT_EQ(check_file(s, PAY::DEF, msg), 0) << msg;
  File pay(s, PAY::DEF);
  ASSERT_TRUE(pay.share().ok());
  EXPECT_EQ(pay.records(), seen.back());
}

TEST(Backup, RestoreIsRefusedWhileAStationHasAFileOpen) {
  TempDir d, b;
  Store s = test_store(d.path());
  std::string msg;
  // The backup holds one customer. JONES is added only to the live file, which then has two.
  ASSERT_EQ(import_csv(s, CUS::DEF, "CUSTOMER\nSMITH\n", false, msg), 0) << msg;
  ASSERT_EQ(backup_dir(s, b.path(), msg), 0) << msg;
  ASSERT_EQ(import_csv(s, CUS::DEF, "CUSTOMER\nJONES\n", false, msg), 0) << msg;
  {
    // A file shared from this process counts as open at a station. The restore must refuse, and
    // the live file keeps its two records.
    File open_elsewhere(s, CUS::DEF);
    ASSERT_TRUE(open_elsewhere.share().ok());
    msg.clear();
    EXPECT_EQ(restore_dir(s, b.path(), msg), 1);
    EXPECT_NE(msg.find("CUSTOMER.DAT is open at a station"), std::string::npos) << msg;
  }
  File f(s, CUS::DEF);
  ASSERT_TRUE(f.share().ok());
  EXPECT_EQ(f.records(), 2u);
  // Closing here leaves no file open, so this restore may go ahead.
  f.close();
  msg.clear();
  ASSERT_EQ(restore_dir(s, b.path(), msg), 0) << msg;
  ASSERT_TRUE(f.share().ok());
  EXPECT_EQ(f.records(), 1u);
  // A damaged backup is not put back.
  { std::ofstream(b.file("CUSTOMER.DAT"), std::ios::binary | std::ios::in | std::ios::out).write("XXXX", 4); }
  f.close();
  msg.clear();
  // The check of the backup fails, so the restore returns 1 and leaves the live data as it was.
  EXPECT_EQ(restore_dir(s, b.path(), msg), 1);
  EXPECT_NE(msg.find("is not sound, nothing was restored"), std::string::npos) << msg;
}

// The backup holds the shop's personal data: the directories it makes are
// the data directory's group's and closed to others, as the data is.
TEST(Backup, MakesItsDirectoriesLikeTheDataDirectory) {
  TempDir d, b;
  Store s = test_store(d.path());
  std::string msg;
  ASSERT_EQ(import_csv(s, CUS::DEF, "CUSTOMER\nSMITH\n", false, msg), 0) << msg;
  // Root (as in CI) can give the data directory another group than its own.
  gid_t shop = ::getegid();
  if (::geteuid() == 0) {
    shop = 65534;
    ASSERT_EQ(::chown(d.path().c_str(), uid_t(-1), shop), 0);
  }
  // Mode 0750 on b lets the test show later that an existing directory is left alone.
  ASSERT_EQ(::chmod(b.path().c_str(), 0750), 0);
  // Neither level exists yet, so the backup must make both.
  const std::string dest = b.path() + "/week/monday";
  msg.clear();
  ASSERT_EQ(backup_dir(s, dest, msg), 0) << msg;
  for (const std::string& made : {b.path() + "/week", dest}) {
    struct stat st {};
    ASSERT_EQ(::stat(made.c_str(), &st), 0) << made;
    // 02770 is the setgid bit plus rwx for owner and group and nothing for others. The setgid bit
    // makes new files inherit the directory's group.
    EXPECT_EQ(st.st_mode & 07777, 02770u) << made;
    EXPECT_EQ(st.st_gid, shop) << made;
  }
  struct stat fst {};
  ASSERT_EQ(::stat((dest + "/CUSTOMER.DAT").c_str(), &fst), 0);
  EXPECT_EQ(fst.st_mode & 0777, 0660u);
  EXPECT_EQ(fst.st_gid, shop);
  // A directory that was there already stays as its owner made it.
  struct stat bst {};
  ASSERT_EQ(::stat(b.path().c_str(), &bst), 0);
  EXPECT_EQ(bst.st_mode & 07777, 0750u);
  // A file where the directory should be is named.
  { std::ofstream(b.file("inway")) << "x"; }
  msg.clear();
  // A file at the destination is refused by name. A path below that file fails when the directory
  // is made.
  EXPECT_EQ(backup_dir(s, b.path() + "/inway", msg), 1);
  EXPECT_NE(msg.find("a file of that name is in the way"), std::string::npos) << msg;
  msg.clear();
  EXPECT_EQ(backup_dir(s, b.path() + "/inway/deeper", msg), 1);
  EXPECT_NE(msg.find("cannot make the directory"), std::string::npos) << msg;
}

}  // namespace
}  // namespace brax
