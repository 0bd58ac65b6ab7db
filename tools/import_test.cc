// The import's promise: all or nothing to the last byte. Imports are made to
// fail at every kind of write and killed at every stage, and the file is
// then compared with what it held before.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <random>
#include <set>
#include <thread>

#include "record/catalogue.h"
#include "record/test_util.h"
#include "tools/csv.h"
#include "tools/dataops.h"

namespace brax {
namespace {

using testing::TempDir;
using testing::test_store;
namespace fs = std::filesystem;

// Builds a PAYMENTS import with header and `rows` rows numbered from `from`. Customers repeat
// every 397 rows, months run 01 to 09 and days 10 to 19, so every date is valid. Every third row
// is not yet deposited. For i = 1003 the row is "CUSTOMER 209,PAYMENT
// 1003,2026-05-13,3.25,101003,Y".
std::string payments_csv(int from, int rows) {
  std::string csv = "CUSTOMER,DESCRIPTION,DATE,CASH,CHECK_NO,DEPOSITED\n";
  for (int i = from; i < from + rows; ++i)
    csv += "CUSTOMER " + std::to_string(i % 397) + ",PAYMENT " + std::to_string(i) + ",2026-0" +
           std::to_string(1 + i % 9) + "-1" + std::to_string(i % 10) + "," + std::to_string(i % 1000) + ".25," +
           std::to_string(100000 + i) + "," + (i % 3 ? "Y" : "N") + "\n";
  return csv;
}

// The records as a program finds them on its next start: shared, or, when
// the keys must be rebuilt first (an update left unfinished), rebuilt alone
// and then shared, as start-up does.
std::multiset<std::string> records_at_next_start(Store& s, const FileDef& def) {
  // A share refused with kKeysMustBeRebuilt is followed by an open, a build and a second share,
  // the order start-up follows. Any other status goes straight to the scan.
  File f(s, def);
  Status st = f.share();
  if (st == kKeysMustBeRebuilt) {
    f.close();
    EXPECT_TRUE(f.open() == kKeysMustBeRebuilt || f.open().ok()) << s.error();
    EXPECT_TRUE(f.build().ok()) << s.error();
    f.close();
    st = f.share();
  }
  // A multiset of raw record bytes, so two states compare equal whatever the record order or
  // numbers, while duplicate records still count.
  std::multiset<std::string> out;
  // A file that does not exist reads as no records, so the new-file cases compare an empty set
  // with an empty set.
  if (st == kFileNotFound) return out;
  EXPECT_TRUE(st.ok()) << s.error();
  EXPECT_TRUE(f.scan([&](uint32_t, std::span<const uint8_t> r, const std::string&) {
                 out.emplace(reinterpret_cast<const char*>(r.data()), r.size());
                 return true;
               }).ok());
  return out;
}

// Names in the directory and the data file's size.
struct DirState {
  // Every entry in the directory, so a work file left behind makes two states differ.
  std::set<std::string> names;
  uintmax_t data_size = 0;
  bool operator==(const DirState&) const = default;
};
DirState dir_state(const TempDir& d) {
  DirState st;
  for (const auto& e : fs::directory_iterator(d.path())) st.names.insert(e.path().filename().string());
  std::error_code ec;
  // With an error_code, a missing data file gives the library's error value instead of throwing,
  // and it is the same before and after.
  st.data_size = fs::file_size(d.file("PAYMENTS.DAT"), ec);
  return st;
}
std::ostream& operator<<(std::ostream& o, const DirState& s) {
  for (const auto& n : s.names) o << n << " ";
  return o << "size " << s.data_size;
}

// Failing write number `nth` (and with `persistent`, every later one too).
int g_writes = 0, g_fail_at = 0;
bool g_persistent = false;
// Installed as the write fault hook, it counts each write and refuses with ENOSPC at write
// `g_fail_at`, and after it too when persistent. With at = 3 and persistent, writes 1 and 2 go
// through and every later one fails. With at = 0 nothing ever fails, because the count is raised
// before the comparison.
int fail_nth(int, size_t, long) {
  ++g_writes;
  return (g_writes == g_fail_at || (g_persistent && g_writes > g_fail_at)) ? ENOSPC : 0;
}

// Resets the counters and installs the hook for one scope. The destructor removes it, so the
// checks that follow (records_at_next_start, check_file) write without faults.
struct WriteFaultScope {
  WriteFaultScope(int at, bool persistent) {
    g_writes = 0, g_fail_at = at, g_persistent = persistent;
    g_write_fault = fail_nth;
  }
  ~WriteFaultScope() { g_write_fault = nullptr; }
};

TEST(Import, AFailedWriteLeavesTheFileAsItWas) {
  // Small sort budget: the key sorts spill runs to disk, and those writes
  // fail too.
  const std::string rows = payments_csv(1000, 3000);
  // Learned from a clean run of the same import with at = 0. It counts the writes, so the fault
  // points below fall inside the real import.
  int total = 0;
  {
    TempDir d;
    Store s = test_store(d.path());
    s.sort_budget = 64 << 10;
    std::string msg;
    ASSERT_EQ(import_csv(s, PAY::DEF, payments_csv(0, 200), false, msg), 0) << msg;
    WriteFaultScope count(0, false);
    ASSERT_EQ(import_csv(s, PAY::DEF, rows, false, msg), 0) << msg;
    total = g_writes;
  }
  // With more than ten writes, the points 1, 2, 3, the quarter, the half and the last few are
  // spread over the whole import.
  ASSERT_GT(total, 10);
  for (const bool into_new_file : {false, true})
    for (const bool persistent : {false, true})
      for (int at : {1, 2, 3, total / 4, total / 2, total - 3, total - 2, total - 1, total}) {
        SCOPED_TRACE("write " + std::to_string(at) + " of " + std::to_string(total) +
                     (persistent ? " and every later one" : "") + (into_new_file ? ", new file" : ""));
        TempDir d;
        Store s = test_store(d.path());
        s.sort_budget = 64 << 10;
        std::string msg;
        if (!into_new_file) {
          ASSERT_EQ(import_csv(s, PAY::DEF, payments_csv(0, 200), false, msg), 0) << msg;
        }
        const auto before = records_at_next_start(s, PAY::DEF);
        const DirState dir_before = dir_state(d);
        int rc;
        {
          WriteFaultScope fault(at, persistent);
          msg.clear();
          rc = import_csv(s, PAY::DEF, rows, false, msg);
        }
        if (rc == 0) {
          // Only a failed sync of the directory comes after the commit.
          ADD_FAILURE() << "the import went through: " << msg;
          continue;
        }
        // A refusal caused by the fault must report the write, not some other reason.
        EXPECT_NE(msg.find("cannot write"), std::string::npos) << msg;
        EXPECT_EQ(records_at_next_start(s, PAY::DEF), before);
        EXPECT_EQ(dir_state(d), dir_before);
        // Only an existing file has keys and records to check. In the new-file case the directory
        // state comparison covers it.
        if (!into_new_file) {
          msg.clear();
          EXPECT_EQ(check_file(s, PAY::DEF, msg), 0) << msg;
        }
      }
}

TEST(Import, KilledAtAnyStageTheFileIsAsBeforeOrComplete) {
  const std::string rows = payments_csv(1000, 3000);
  // Stages of a batch (record/engine.h); 16 is after the commit.
  for (const bool into_new_file : {false, true})
    for (int stage : {11, 12, 13, 14, 15, 16}) {
      SCOPED_TRACE("killed at stage " + std::to_string(stage) + (into_new_file ? ", new file" : ""));
      TempDir d;
      Store s = test_store(d.path());
      s.sort_budget = 64 << 10;
      std::string msg;
      if (!into_new_file) {
          ASSERT_EQ(import_csv(s, PAY::DEF, payments_csv(0, 200), false, msg), 0) << msg;
        }
      const auto before = records_at_next_start(s, PAY::DEF);
      const DirState dir_before = dir_state(d);
      // Static so the hook's lambda can read the stage without capturing anything.
      static int kill_stage;
      kill_stage = stage;
      // The child runs the import and dies by SIGKILL at the chosen stage, leaving the files as a
      // crash would. The parent then reads them as the next start would.
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        g_update_stage_hook = [](int n) {
          if (n == kill_stage) ::raise(SIGKILL);
        };
        std::string m;
        import_csv(s, PAY::DEF, rows, false, m);
        ::_exit(0);
      }
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFSIGNALED(status)) << "the import was not killed";
      const auto after = records_at_next_start(s, PAY::DEF);
      if (stage < 16 || into_new_file) {
        // A new file only appears once it is moved in, after stage 16.
        EXPECT_EQ(after, before);
        EXPECT_EQ(dir_state(d).data_size, dir_before.data_size);
      } else {
        // After the commit all 3000 rows are there, alongside every old record. std::includes
        // works here because a multiset iterates in sorted order.
        EXPECT_EQ(after.size(), before.size() + 3000);
        EXPECT_TRUE(std::includes(after.begin(), after.end(), before.begin(), before.end()));
      }
      // The next import clears the dead one's work directory.
      msg.clear();
      // A one-row import must succeed after a dead one. rfind with position 0 tests whether a name
      // starts with the work directory prefix.
      ASSERT_EQ(import_csv(s, PAY::DEF, payments_csv(9000, 1), false, msg), 0) << msg;
      for (const auto& e : fs::directory_iterator(d.path()))
        EXPECT_NE(e.path().filename().string().rfind(".braxdata-", 0), 0u) << e.path();
      EXPECT_EQ(check_file(s, PAY::DEF, msg), 0) << msg;
    }
}

// The kill comes from outside at a random time up to 1.5 s. 20000 rows make it likely to land
// mid-import, but a finished import is also accepted.
TEST(Import, KilledByAnotherProcessAtRandomMoments) {
  const std::string rows = payments_csv(1000, 20000);
  std::mt19937 rng(16);
  for (int round = 0; round < 6; ++round) {
    TempDir d;
    Store s = test_store(d.path());
    std::string msg;
    ASSERT_EQ(import_csv(s, PAY::DEF, payments_csv(0, 200), false, msg), 0) << msg;
    const auto before = records_at_next_start(s, PAY::DEF);
    const uintmax_t size_before = fs::file_size(d.file("PAYMENTS.DAT"));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::string m;
      ::_exit(import_csv(s, PAY::DEF, rows, false, m));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(rng() % 1500));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const auto after = records_at_next_start(s, PAY::DEF);
    SCOPED_TRACE("round " + std::to_string(round) + (WIFSIGNALED(status) ? ": killed" : ": finished"));
    // All or nothing: either the old records unchanged at the old size, or every one of the 20000
    // rows added.
    if (after.size() == before.size()) {
      EXPECT_EQ(after, before);
      EXPECT_EQ(fs::file_size(d.file("PAYMENTS.DAT")), size_before);
    } else {
      EXPECT_EQ(after.size(), before.size() + 20000);
    }
    EXPECT_EQ(check_file(s, PAY::DEF, msg), 0) << msg;
  }
}

// Each CSV is refused with 1, and no data, key or work file may remain. The first case expects
// SMITH and smith to clash on the unique key.
TEST(Import, ARefusedImportIntoAnEmptyDirectoryLeavesNothing) {
  const std::string cases[] = {
      "CUSTOMER,CITY\nSMITH,X\nJONES,Y\nsmith,Z\n",  // unique key twice
      "CUSTOMER,CITY\nSMITH,X\n\"JONES,Y\n",         // a quote never closed
      "CUSTOMER,TOWN\nSMITH,X\n",                     // no such column
  };
  for (const std::string& csv : cases) {
    SCOPED_TRACE(csv);
    TempDir d;
    Store s = test_store(d.path());
    std::string msg;
    EXPECT_EQ(import_csv(s, CUS::DEF, csv, false, msg), 1);
    EXPECT_TRUE(fs::is_empty(d.path())) << msg;
  }
}

TEST(Import, UniqueKeysAreCheckedAcrossSortRunsAndAgainstTheFile) {
  TempDir d;
  Store s = test_store(d.path());
  // 16384 bytes, so 3000 keys sort in many runs and a clash can lie in two different runs.
  s.sort_budget = 16 << 10;  // many runs
  std::string msg;
  std::string csv = "CUSTOMER,CITY\n";
  for (int i = 0; i < 3000; ++i) csv += "NAME " + std::to_string(i) + ",TOWN\n";
  ASSERT_EQ(import_csv(s, CUS::DEF, csv, false, msg), 0) << msg;
  const auto before = records_at_next_start(s, CUS::DEF);
  const uintmax_t size_before = fs::file_size(d.file("CUSTOMER.DAT"));

  std::string again = "CUSTOMER,CITY\n";
  for (int i = 3000; i < 6000; ++i) again += "NAME " + std::to_string(i) + ",TOWN\n";
  std::string twice = again + "name 3007,TOWN\n";
  msg.clear();
  EXPECT_EQ(import_csv(s, CUS::DEF, twice, false, msg), 1);
  EXPECT_NE(msg.find("line 3002: the value \"name 3007\" of the unique key CUS:BY_CUSTOMER is also on line 9"),
            std::string::npos)
      << msg;
  // Clashes only with NAME 17 from the first import, so it is found against the file and not
  // within the batch.
  std::string in_file = again + "Name 17,TOWN\n";
  msg.clear();
  EXPECT_EQ(import_csv(s, CUS::DEF, in_file, false, msg), 1);
  EXPECT_NE(msg.find("line 3002: the value \"Name 17\" of the unique key CUS:BY_CUSTOMER is already in the file"),
            std::string::npos)
      << msg;
  // Both refused imports left the records and the data file's size untouched.
  EXPECT_EQ(records_at_next_start(s, CUS::DEF), before);
  EXPECT_EQ(fs::file_size(d.file("CUSTOMER.DAT")), size_before);

  // Without the clash it goes in, and the keys agree with a build from scratch.
  msg.clear();
  ASSERT_EQ(import_csv(s, CUS::DEF, again, false, msg), 0) << msg;
  EXPECT_EQ(check_file(s, CUS::DEF, msg), 0) << msg;
  // Keys added by the import and keys built from scratch must export the same rows in the same
  // order.
  std::string by_key, rebuilt;
  ASSERT_EQ(export_csv(s, CUS::DEF, "BY_CUSTOMER", by_key, msg), 0) << msg;
  ASSERT_EQ(rebuild_file(s, CUS::DEF, msg), 0) << msg;
  ASSERT_EQ(export_csv(s, CUS::DEF, "BY_CUSTOMER", rebuilt, msg), 0) << msg;
  EXPECT_TRUE(by_key == rebuilt);
  EXPECT_EQ(check_file(s, CUS::DEF, msg), 0) << msg;
}

TEST(Export, ChosenColumnsInTheirOrder) {
  TempDir d;
  Store s = test_store(d.path());
  std::string msg, out;
  ASSERT_EQ(import_csv(s, PAY::DEF, "CUSTOMER,DATE,CASH\nbrown,2026-03-01,1.50\nAdams,2026-01-15,-2\n", false, msg), 0)
      << msg;
  ASSERT_EQ(export_csv(s, PAY::DEF, "BY_CUSTOMER", out, msg, false, "DATE,CUSTOMER,CASH"), 0) << msg;
  // BY_CUSTOMER puts Adams before brown, and the CASH value -2 is written with its two decimals.
  EXPECT_EQ(out, "DATE,CUSTOMER,CASH\n2026-01-15,Adams,-2.00\n2026-03-01,brown,1.50\n");
  out.clear();
  // An unknown column is refused with 2 and named in the message.
  EXPECT_EQ(export_csv(s, PAY::DEF, "", out, msg, false, "CUSTOMER,TOWN"), 2);
  EXPECT_NE(msg.find("PAY has no field TOWN"), std::string::npos) << msg;
}

// The same texts read whole and fed in pieces of 1 to 4096 bytes must give the same rows, errors
// and line numbers. The texts include CRLF, doubled quotes, an unclosed quote, text after a
// closing quote and a missing final line feed.
TEST(Csv, AStreamReadsLikeTheWholeText) {
  const std::string texts[] = {
      "A,B\r\n1,\"two\r\nlines\"\r\n\"say \"\"hi\"\"\",x\r\n,\n",
      "A,B\n5\" TV,\"a,b\"\n\"\",\"\"\"\"\n",
      "A\n\"never closed\n1\n",
      "A,B\n\"x\"y,1\n",
      "A,B\n1,2",
  };
  for (const std::string& t : texts) {
    SCOPED_TRACE(t);
    for (size_t piece : {1, 2, 3, 7, 4096}) {
      csv::Reader whole(t);
      size_t at = 0;
      // Gives at most `piece` bytes per call and returns 0 once the text is used up.
      csv::Reader stream([&](char* buf, size_t n) -> long {
        const size_t k = std::min({n, piece, t.size() - at});
        std::copy(t.begin() + long(at), t.begin() + long(at + k), buf);
        at += k;
        return long(k);
      });
      std::vector<std::string> a, b;
      std::string ea, eb;
      for (;;) {
        const bool ga = whole.next(a, ea), gb = stream.next(b, eb);
        ASSERT_EQ(ga, gb);
        ASSERT_EQ(a, b);
        ASSERT_EQ(ea, eb);
        ASSERT_EQ(whole.line(), stream.line());
        if (!ga) break;
      }
    }
  }
}

}  // namespace
}  // namespace brax
