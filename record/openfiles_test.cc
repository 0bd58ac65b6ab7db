/*
 * Drives G_OPENFILES, the start-up opening of a program's files, against real directories and
 * checks what it creates, what it shows and where it stops. Each test first builds the directory
 * state with a Store and File of its own. A ProgramRun then wires a fresh store, the program's
 * create rights and one File per definition to a FakeDisplay, and calls start(). The tests compare
 * the recorded row-25 texts, stop messages and blank flag, together with which files exist
 * afterwards. Two tests keep another station's File shared while start-up runs, one of them on a
 * thread, to show waiting and repair.
 */
#include "record/openfiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "record/catalogue.h"
#include "record/test_util.h"

namespace brax {
namespace {

using testing::TempDir;
using testing::test_store;

// Records what start-up showed.
struct FakeDisplay : StartupDisplay {
  // Reverse texts get a leading "*", so one vector keeps both the order and the highlighting, as
  // in "*REBUILDING KEY FILES FOR PAYMENTS.DAT".
  std::vector<std::string> shown;  // row-25 texts, "*" prefix in reverse
  std::vector<std::string> stops;
  // Set only by blank(). Here it is true after the successful start and false after the MORKAVET
  // stop.
  bool blanked = false;
  void row25(std::string_view t, bool reverse) override { shown.push_back((reverse ? "*" : "") + std::string(t)); }
  void stop(std::string_view t) override { stops.emplace_back(t); }
  void blank() override { blanked = true; }
};

// A program run: its store, with the program's create rights, and one File
// per file in opening order.
struct ProgramRun {
  ProgramRun(const std::string& dir, const ProgramFiles& pf) : store(test_store(dir)) {
    // Set before start() so that start-up creates only the program's creatable files. Any other
    // missing file stops it with NO CREATE ATTRIBUTE, as the first three tests expect.
    store.set_create_rights(pf.creatable);
    for (const FileDef* d : pf.order) files.push_back(std::make_unique<File>(store, *d));
    // ptrs holds non-owning pointers in the same order for G_OPENFILES. files keeps ownership, so
    // tests can inspect each File after the call.
    for (auto& f : files) ptrs.push_back(f.get());
  }
  // wait is passed through unchanged. The tests use 0.2 to stop quickly on a file another station
  // holds, and 30 to leave time for a repair meanwhile.
  bool start(double wait = 1) { return G_OPENFILES(store, ptrs, display, wait); }
  Store store;
  std::vector<std::unique_ptr<File>> files;
  std::vector<File*> ptrs;
  FakeDisplay display;
};

bool exists(const TempDir& d, const char* name) { return std::filesystem::exists(d.file(name)); }

TEST(OpenFiles, MorkavetInAnEmptyDirectoryStopsAtTheInvoiceFile) {
  TempDir dir;
  ProgramRun run(dir.path(), morkavet_files());
  EXPECT_FALSE(run.start());
  ASSERT_EQ(run.display.stops.size(), 1u);
  EXPECT_EQ(run.display.stops[0], "Cannot Create INVOICE.DAT - Error: NO CREATE ATTRIBUTE");
  // Files before INVOICE.DAT in opening order were made. Start-up stops at the first file it may
  // not create, so none after it exist.
  for (const char* made : {"BRANDS.DAT", "CITIES.DAT", "CLAIM.DAT", "CUSTOMER.DAT", "DEALER.DAT"})
    EXPECT_TRUE(exists(dir, made)) << made;
  for (const char* not_made : {"INVOICE.DAT", "MODELS.DAT", "SETUP.DAT", "VENDORS.DAT"})
    EXPECT_FALSE(exists(dir, not_made)) << not_made;
  EXPECT_EQ(run.display.shown.front(), "SHARING FILE: BRANDS.DAT");
  EXPECT_FALSE(run.display.blanked);
  // A failed start leaves the store's lock wait at its default.
  EXPECT_EQ(run.store.lock_wait(), Store::kDefaultLockWait);
}

TEST(OpenFiles, PelvoranWithoutPaymentsStopsAtTheFirstFile) {
  TempDir dir;
  ProgramRun run(dir.path(), pelvoran_files());
  EXPECT_FALSE(run.start());
  ASSERT_EQ(run.display.stops.size(), 1u);
  EXPECT_EQ(run.display.stops[0], "Cannot Create PAYMENTS.DAT - Error: NO CREATE ATTRIBUTE");
  EXPECT_FALSE(exists(dir, "SETUP.DAT"));
}

TEST(OpenFiles, ReportsWithoutCitiesStopsBeforeAnyOtherFile) {
  TempDir dir;
  ProgramRun run(dir.path(), reports_files());
  EXPECT_FALSE(run.start());
  ASSERT_EQ(run.display.stops.size(), 1u);
  EXPECT_EQ(run.display.stops[0], "Cannot Create CITIES.DAT - Error: NO CREATE ATTRIBUTE");
  EXPECT_FALSE(exists(dir, "CLAIM.DAT"));
}

TEST(OpenFiles, CreatesWhatItMayAndRebuildsDamagedKeys) {
  TempDir dir;
  {
    Store s = test_store(dir.path());
    File pay(s, PAY::DEF);
    ASSERT_TRUE(pay.create().ok());
    ASSERT_TRUE(pay.share().ok());
    pay.rec.set_text(PAY::CUSTOMER, "SMITH");
    ASSERT_TRUE(pay.add().ok());
  }
  // Without its key file, PAYMENTS.DAT must be rebuilt. The reverse notice and the empty row after
  // it in the expected texts record that rebuild.
  std::filesystem::remove(dir.file("PAYMENTS.KEY"));
  ProgramRun run(dir.path(), pelvoran_files());
  EXPECT_TRUE(run.start());
  EXPECT_TRUE(run.display.stops.empty());
  EXPECT_TRUE(run.display.blanked);
  const std::vector<std::string> want = {"SHARING FILE: PAYMENTS.DAT", "*REBUILDING KEY FILES FOR PAYMENTS.DAT", "",
                                         "SHARING FILE: SETUP.DAT"};
  EXPECT_EQ(run.display.shown, want);
  EXPECT_TRUE(exists(dir, "SETUP.DAT"));
  EXPECT_TRUE(exists(dir, "SETUP.MEM"));
  File& pay = *run.files[0];
  // After the rebuild the file ends up shared rather than held alone, and the new key finds SMITH.
  EXPECT_TRUE(pay.is_open() && !pay.is_exclusive());
  pay.rec.set_text(PAY::CUSTOMER, "SMITH");
  EXPECT_TRUE(pay.get(PAY::BY_CUSTOMER).ok());
}

TEST(OpenFiles, DamagedKeysOfAFileAnotherStationUses) {
  TempDir dir;
  Store other = test_store(dir.path());
  File busy(other, CUS::DEF);
  ASSERT_TRUE(busy.create().ok());
  ASSERT_TRUE(busy.share().ok());
  // busy keeps CUSTOMER.DAT shared from another store while its keys are gone. Start-up therefore
  // cannot have it alone to rebuild, and after 0.2 s it stops with FILE IS ALREADY LOCKED.
  std::filesystem::remove(dir.file("CUSTOMER.KEY"));
  // REPORTS: CITIES.DAT must exist; CLAIM.DAT it creates.
  {
    File cit(other, CIT::DEF);
    ASSERT_TRUE(cit.create().ok());
  }
  ProgramRun run(dir.path(), reports_files());
  EXPECT_FALSE(run.start(0.2));
  ASSERT_EQ(run.display.stops.size(), 1u);
  EXPECT_EQ(run.display.stops[0], "Cannot Share CUSTOMER.DAT - Error: FILE IS ALREADY LOCKED");
}

// A station died in the middle of an update; a running station repairs it
// at its next read. A program starting meanwhile goes on once it finds the
// file sound again, instead of waiting for every other station to quit.
TEST(OpenFiles, StartUpRebuildsOnlyWhatIsStillDamaged) {
  TempDir dir;
  Store other = test_store(dir.path());
  File busy(other, PAY::DEF);
  ASSERT_TRUE(busy.create().ok());
  ASSERT_TRUE(busy.share().ok());
  busy.rec.clear();
  busy.rec.set_text(PAY::CUSTOMER, "SMITH");
  ASSERT_TRUE(busy.add().ok());
  {
    File set(other, SET::DEF);
    ASSERT_TRUE(set.create().ok());
  }
  {
    // The dirty mark a dead update leaves in the key file.
    std::fstream key(dir.file("PAYMENTS.KEY"), std::ios::in | std::ios::out | std::ios::binary);
    key.seekp(44);
    key.put(1);
  }
  ProgramRun run(dir.path(), pelvoran_files());
  bool started = false;
  // start(30) runs on a thread because it waits while busy keeps PAYMENTS.DAT shared. The main
  // thread's read through busy repairs the keys, and start-up then goes on without a rebuild of
  // its own.
  std::thread starting([&] { started = run.start(30); });
  // The pause lets start-up find the damage and begin waiting before the repair happens.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_TRUE(busy.set(PAY::BY_CUSTOMER).ok());
  EXPECT_TRUE(busy.next().ok());  // repairs the file in place
  starting.join();
  EXPECT_TRUE(started);
  EXPECT_TRUE(run.display.stops.empty()) << run.display.stops[0];
  run.files[0]->rec.set_text(PAY::CUSTOMER, "SMITH");
  EXPECT_TRUE(run.files[0]->get(PAY::BY_CUSTOMER).ok());
}

TEST(OpenFiles, MissingMemoFileAndAFileOfAnotherLayout) {
  TempDir dir;
  {
    Store s = test_store(dir.path());
    File pay(s, PAY::DEF), set(s, SET::DEF);
    ASSERT_TRUE(pay.create().ok());
    ASSERT_TRUE(set.create().ok());
  }
  // PAYMENTS.DAT still opens; the stop comes at SETUP.DAT for its missing memo file.
  std::filesystem::remove(dir.file("SETUP.MEM"));
  ProgramRun run(dir.path(), pelvoran_files());
  EXPECT_FALSE(run.start());
  ASSERT_EQ(run.display.stops.size(), 1u);
  EXPECT_EQ(run.display.stops[0], "Cannot Open Memo File for SETUP.DATMEMO FILE NOT FOUND");

  std::filesystem::remove(dir.file("PAYMENTS.DAT"));
  {
    Store s = test_store(dir.path());
    File dea(s, DEA::DEF);
    ASSERT_TRUE(dea.create().ok());
  }
  // A valid data file of another layout under the name PAYMENTS.DAT fails with INVALID RECORD
  // DECLARATION.
  std::filesystem::rename(dir.file("DEALER.DAT"), dir.file("PAYMENTS.DAT"));
  ProgramRun again(dir.path(), pelvoran_files());
  EXPECT_FALSE(again.start());
  ASSERT_EQ(again.display.stops.size(), 1u);
  EXPECT_EQ(again.display.stops[0], "Cannot Share PAYMENTS.DAT - Error: INVALID RECORD DECLARATION");
}

}  // namespace
}  // namespace brax
