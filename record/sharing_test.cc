// Stations meeting in the data files: real processes sharing files, holds,
// exclusive opening, processes killed in the middle of an update, and files
// that are damaged or not ours.
#include <gtest/gtest.h>
#include <grp.h>
#include <signal.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "record/catalogue.h"
#include "record/engine.h"
#include "record/openfiles.h"
#include "record/test_util.h"

namespace brax {
namespace {

using testing::create_and_share;
using testing::TempDir;
using testing::test_store;

// A forked child shares the parent's open file descriptions, and with them
// the parent's locks; a real station has its own. So the child closes every
// inherited file but the pipes it talks through.
void close_inherited() {
  std::vector<int> fds;
  for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
    const int fd = std::stoi(e.path().filename().string());
    std::error_code ec;
    const std::string target = std::filesystem::read_symlink(e.path(), ec).string();
    if (fd > 2 && target.rfind("pipe:", 0) != 0) fds.push_back(fd);
  }
  for (int fd : fds) ::close(fd);
}

// A child process running `fn` as a station of its own; its exit status is
// 0 when fn returned true.
pid_t spawn(const std::function<bool()>& fn) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    close_inherited();
    const bool ok = fn();
    ::_exit(ok ? 0 : 1);
  }
  return pid;
}

int wait_exit(pid_t pid) {
  int st = 0;
  ::waitpid(pid, &st, 0);
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

// A one-byte signal between processes.
struct Pipe {
  Pipe() { EXPECT_EQ(::pipe(fd), 0); }
  ~Pipe() {
    ::close(fd[0]);
    ::close(fd[1]);
  }
  void send(char c = 'x') { EXPECT_EQ(::write(fd[1], &c, 1), 1); }
  // The byte sent, or 0 after 30 s without one.
  char wait() {
    struct pollfd p = {fd[0], POLLIN, 0};
    char c = 0;
    if (::poll(&p, 1, 30000) != 1) return 0;
    return ::read(fd[0], &c, 1) == 1 ? c : 0;
  }
  int fd[2];
};

void add_customer(File& f, const std::string& name, const std::string& city = "") {
  f.rec.clear();
  f.rec.set_text(CUS::CUSTOMER, name);
  f.rec.set_text(CUS::CITY, city);
  ASSERT_TRUE(f.add().ok()) << name;
}

class TwoStations : public ::testing::Test {
 protected:
  void SetUp() override {
    create_and_share(cus);
    add_customer(cus, "ADAMS", "ONE");
    add_customer(cus, "BAKER", "TWO");
  }
  TempDir dir;
  Store store = test_store(dir.path());
  File cus{store, CUS::DEF};
};

TEST_F(TwoStations, HoldsBlockAndTimeOut) {
  Pipe held, done;
  const pid_t child = spawn([&] {
    Store s = test_store(dir.path());
    File f(s, CUS::DEF);
    if (!f.share().ok()) return false;
    f.hold();
    if (!f.get(1).ok()) return false;
    held.send();
    done.wait();  // keep the hold until the parent is through
    return true;
  });
  ASSERT_EQ(held.wait(), 'x');
  // Reads without a hold are never blocked.
  ASSERT_TRUE(cus.get(1).ok());
  // A held read waits 0.1 s, then gives up with 43; the buffer stays.
  ASSERT_TRUE(cus.get(2).ok());
  const auto t0 = std::chrono::steady_clock::now();
  cus.hold(0.1);
  EXPECT_EQ(cus.get(1).code(), kRecordHeld);
  EXPECT_EQ(store.error(), "RECORD IS ALREADY HELD");
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
  EXPECT_EQ(cus.rec.text(CUS::CUSTOMER), "BAKER");
  // The other record is free.
  cus.hold(0.1);
  EXPECT_TRUE(cus.get(2).ok());
  cus.release();
  done.send();
  EXPECT_EQ(wait_exit(child), 0);
  // The hold ends with the process; now it can be taken.
  cus.hold(0.1);
  EXPECT_TRUE(cus.get(1).ok());
}

TEST_F(TwoStations, AHeldReadWaitsForTheRelease) {
  Pipe held;
  const pid_t child = spawn([&] {
    Store s = test_store(dir.path());
    File f(s, CUS::DEF);
    if (!f.share().ok()) return false;
    f.hold();
    if (!f.get(1).ok()) return false;
    held.send();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    f.release();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return true;
  });
  ASSERT_EQ(held.wait(), 'x');
  store.lockwait(120);
  cus.hold();
  EXPECT_TRUE(cus.get(1).ok());
  store.lockwait(-1);
  EXPECT_EQ(wait_exit(child), 0);
}

TEST_F(TwoStations, AChangeIsSeenAtTheOtherStationsNextRead) {
  ASSERT_TRUE(cus.set(CUS::BY_CUSTOMER).ok());
  ASSERT_TRUE(cus.next().ok());  // ADAMS; the form keeps a copy
  const Record copy = cus.rec;
  Pipe changed;
  const pid_t child = spawn([&] {
    Store s = test_store(dir.path());
    File f(s, CUS::DEF);
    if (!f.share().ok()) return false;
    f.rec.set_text(CUS::CUSTOMER, "BAKER");
    if (!f.get(CUS::BY_CUSTOMER).ok()) return false;
    f.rec.set_text(CUS::CITY, "CHANGED");
    if (!f.put().ok()) return false;
    f.rec.clear();
    f.rec.set_text(CUS::CUSTOMER, "CARTER");
    if (!f.add().ok()) return false;
    f.rec.set_text(CUS::CUSTOMER, "ADAMS");
    if (!f.get(CUS::BY_CUSTOMER).ok()) return false;
    f.rec.set_text(CUS::CITY, "MOVED");
    if (!f.put().ok()) return false;
    changed.send();
    return true;
  });
  ASSERT_EQ(changed.wait(), 'x');
  ASSERT_EQ(wait_exit(child), 0);
  ASSERT_TRUE(cus.next().ok());
  EXPECT_EQ(cus.rec.text(CUS::CITY), "CHANGED");
  ASSERT_TRUE(cus.next().ok());
  EXPECT_EQ(cus.rec.text(CUS::CUSTOMER), "CARTER");
  EXPECT_TRUE(cus.eof());
  // The update form's re-read under a hold sees the other station's change.
  cus.hold(0.1);
  ASSERT_TRUE(cus.get(1).ok());
  EXPECT_FALSE(cus.rec == copy);
  EXPECT_EQ(cus.rec.text(CUS::CITY), "MOVED");
  cus.release();
}

TEST_F(TwoStations, ShareAndOpenExcludeEachOther) {
  Pipe ready, done;
  const pid_t child = spawn([&] {
    Store s = test_store(dir.path());
    s.lockwait(0);
    File f(s, CUS::DEF);
    // The parent has the file shared: one station alone is refused.
    if (f.open().code() != kFileLocked) return false;
    if (!f.share().ok()) return false;
    f.close();
    ready.send();
    done.wait();
    // Now the parent has it alone: sharing is refused.
    return f.share().code() == kFileLocked && s.error() == "FILE IS ALREADY LOCKED";
  });
  ASSERT_EQ(ready.wait(), 'x');
  cus.close();
  ASSERT_TRUE(cus.open().ok());
  done.send();
  EXPECT_EQ(wait_exit(child), 0);
}

// A station keeps its copy of the data header's counters only while no
// other station has committed a change: an ADD after another station's
// DELETE takes the slot that DELETE freed, and reads see the other
// station's new records and counts.
TEST_F(TwoStations, TheHeaderCountersOfAnotherStationsChangesAreUsed) {
  File other(store, CUS::DEF);
  ASSERT_TRUE(other.share().ok());
  ASSERT_TRUE(cus.get(1).ok());  // the counters as they stand now
  EXPECT_EQ(cus.records(), 2u);
  ASSERT_TRUE(other.get(1).ok());
  ASSERT_TRUE(other.remove().ok());  // slot 1 freed
  add_customer(cus, "CARTER");
  EXPECT_EQ(cus.pointer(), 1);       // the freed slot, not a new one
  add_customer(other, "DAVIS");
  EXPECT_EQ(other.pointer(), 3);
  ASSERT_TRUE(cus.get(3).ok());
  EXPECT_EQ(cus.rec.text(CUS::CUSTOMER), "DAVIS");
  EXPECT_EQ(cus.records(), 3u);
  add_customer(cus, "EVANS");
  EXPECT_EQ(cus.pointer(), 4);
  EXPECT_EQ(other.records(), 4u);
  std::vector<std::string> problems;
  EXPECT_TRUE(other.check(problems).ok()) << (problems.empty() ? "" : problems[0]);
}

TEST_F(TwoStations, TwoHandlesInOneProcessAreTwoStations) {
  File other(store, CUS::DEF);
  ASSERT_TRUE(other.share().ok());
  cus.hold();
  ASSERT_TRUE(cus.get(1).ok());
  other.hold(0);
  EXPECT_EQ(other.get(1).code(), kRecordHeld);
  cus.release();
  other.hold(0);
  EXPECT_TRUE(other.get(1).ok());
}

// ---- Processes killed in the middle of updates ------------------------------

// The child adds and changes records until it is killed, logging every
// update that returned. After the kill the file must hold exactly those
// (the update in flight may have happened or not), whole and once.
struct LogEntry {
  char op;       // 'A' added, 'P' changed, 'D' deleted
  int id;        // record identity, kept in DESCRIPTION
  int version;   // kept in CUSTOMER
};

void run_child(const std::string& dir, int wfd, uint32_t seed, int die_at_stage, int die_after_ops) {
  Store s = test_store(dir);
  s.sync_writes = false;  // a kill (not a power loss) keeps what was written
  File f(s, PAY::DEF);
  if (!f.share().ok()) ::_exit(3);
  std::mt19937 rng(seed);
  std::map<int, int> versions;  // id -> version
  std::map<int, int32_t> where;
  int next_id = 1, ops = 0;
  static int s_die_at = 0;
  s_die_at = die_at_stage;
  for (;;) {
    if (die_after_ops >= 0 && ops == die_after_ops && die_at_stage > 0)
      g_update_stage_hook = [](int st) {
        if (st == s_die_at) ::raise(SIGKILL);
      };
    ++ops;
    LogEntry e{};
    const int r = int(rng() % 10);
    if (r < 5 || versions.empty()) {
      f.rec.clear();
      e = {'A', next_id++, 0};
      f.rec.set_text(PAY::DESCRIPTION, std::to_string(e.id));
      f.rec.set_text(PAY::CUSTOMER, "0");
      f.rec.set_long(PAY::DATE, int32_t(rng() % 50));
      if (!f.add().ok()) ::_exit(4);
      where[e.id] = f.pointer();
      versions[e.id] = 0;
    } else {
      auto it = std::next(versions.begin(), long(rng() % versions.size()));
      if (!f.get(where[it->first]).ok()) ::_exit(5);
      if (r < 8) {
        e = {'P', it->first, it->second + 1};
        f.rec.set_text(PAY::CUSTOMER, std::to_string(e.version));
        f.rec.set_long(PAY::DATE, int32_t(rng() % 50));
        if (!f.put().ok()) ::_exit(6);
        it->second = e.version;
      } else {
        e = {'D', it->first, 0};
        if (!f.remove().ok()) ::_exit(7);
        versions.erase(it);
      }
    }
    if (::write(wfd, &e, sizeof e) != sizeof e) ::_exit(8);
  }
}

void verify_after_kill(const std::string& dir, const std::vector<LogEntry>& log, uint32_t seed) {
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::map<int, int> expect;  // id -> version of the updates that returned
  for (const LogEntry& e : log) {
    if (e.op == 'D') expect.erase(e.id);
    else expect[e.id] = e.version;
  }
  Store s = test_store(dir);
  File f(s, PAY::DEF);
  Status st = f.share();
  if (st == kKeysMustBeRebuilt) {
    f.close();
    ASSERT_TRUE(f.open().code() == kKeysMustBeRebuilt || s.errorcode() == 0);
    ASSERT_TRUE(f.build().ok()) << s.error();
    f.close();
    st = f.share();
  }
  ASSERT_TRUE(st.ok()) << s.error();
  std::vector<std::string> problems;
  EXPECT_TRUE(f.check(problems).ok()) << (problems.empty() ? "" : problems[0]);
  // Every record once, with the version of its last returned update, or the
  // one after it (the update in flight), or absent when that was a delete.
  std::map<int, int> found;
  ASSERT_TRUE(f.set(PAY::BY_DESCRIPT).ok());
  while (!f.eof()) {
    ASSERT_TRUE(f.next().ok());
    const int id = std::stoi(f.rec.text(PAY::DESCRIPTION));
    ASSERT_EQ(found.count(id), 0u) << "record " << id << " twice";
    found[id] = std::stoi(f.rec.text(PAY::CUSTOMER));
  }
  const int max_id = log.empty() ? 0 : std::max_element(log.begin(), log.end(), [](auto& a, auto& b) {
                                         return a.id < b.id;
                                       })->id;
  int in_flight = 0;
  for (const auto& [id, v] : found) {
    auto it = expect.find(id);
    if (it == expect.end()) {
      // Only the add in flight may be there without having returned.
      ASSERT_TRUE(id == max_id + 1 && v == 0) << "record " << id << " should not exist";
      ++in_flight;
      continue;
    }
    ASSERT_TRUE(v == it->second || v == it->second + 1) << "record " << id << " version " << v;
    if (v != it->second) ++in_flight;
  }
  for (const auto& [id, v] : expect) {
    if (!found.count(id)) ++in_flight;  // the delete in flight
  }
  EXPECT_LE(in_flight, 1);
  EXPECT_EQ(f.records(), found.size());
}

TEST(Crash, KilledAtEveryStageOfAnUpdate) {
  for (int stage = 1; stage <= 4; ++stage) {
    for (int after : {0, 3, 25}) {
      SCOPED_TRACE("stage " + std::to_string(stage) + " after " + std::to_string(after));
      TempDir dir;
      {
        Store s = test_store(dir.path());
        File f(s, PAY::DEF);
        ASSERT_TRUE(f.create().ok());
      }
      int p[2];
      ASSERT_EQ(::pipe(p), 0);
      const uint32_t seed = uint32_t(stage * 100 + after);
      const pid_t pid = ::fork();
      if (pid == 0) {
        close_inherited();
        run_child(dir.path(), p[1], seed, stage, after);
      }
      ::close(p[1]);
      int st = 0;
      ::waitpid(pid, &st, 0);
      ASSERT_TRUE(WIFSIGNALED(st) && WTERMSIG(st) == SIGKILL) << "child exited " << WEXITSTATUS(st);
      std::vector<LogEntry> log;
      LogEntry e;
      while (::read(p[0], &e, sizeof e) == sizeof e) log.push_back(e);
      ::close(p[0]);
      ASSERT_EQ(log.size(), size_t(after));
      {
        // The next start finds the keys in need of a rebuild.
        Store s = test_store(dir.path());
        File f(s, PAY::DEF);
        EXPECT_EQ(f.share().code(), kKeysMustBeRebuilt);
      }
      verify_after_kill(dir.path(), log, seed);
      Store s = test_store(dir.path());
      File f(s, PAY::DEF);
      EXPECT_TRUE(f.share().ok());
    }
  }
}

// A change of the file's last slot killed before its commit (stages 1 to 3)
// comes back as the old record exactly, memo included; killed after it
// (stage 4), as the new one. The setup file's only record is always the
// last slot.
TEST(Crash, AChangeOfTheLastSlotIsAllOrNothing) {
  struct Case {
    const FileDef* def;
    const FieldDef* field;
    int records;
  };
  const Case cases[] = {{&SET::DEF, &SET::COMPANY, 1}, {&PAY::DEF, &PAY::DESCRIPTION, 3}};
  static int s_die_at = 0;
  for (const Case& c : cases) {
    for (int stage = 1; stage <= 4; ++stage) {
      SCOPED_TRACE(std::string(c.def->file_name) + " stage " + std::to_string(stage));
      TempDir dir;
      Store store = test_store(dir.path());
      Record before(*c.def), after(*c.def);
      {
        File f(store, *c.def);
        create_and_share(f);
        for (int i = 1; i <= c.records; ++i) {
          f.rec.clear();
          f.rec.set_text(*c.field, "OLD " + std::to_string(i));
          if (c.def->memo_size) f.rec.memo() = "OLD MEMO";
          ASSERT_TRUE(f.add().ok());
        }
        ASSERT_EQ(f.pointer(), c.records);
        before = f.rec;
      }
      after = before;
      after.set_text(*c.field, "NEW");
      if (c.def->memo_size) after.memo() = "NEW MEMO, LONGER THAN THE OLD";
      s_die_at = stage;
      const pid_t pid = ::fork();
      if (pid == 0) {
        close_inherited();
        Store s = test_store(dir.path());
        File f(s, *c.def);
        if (!f.share().ok() || !f.get(c.records).ok()) ::_exit(2);
        f.rec = after;
        g_update_stage_hook = [](int st) {
          if (st == s_die_at) ::raise(SIGKILL);
        };
        (void)f.put();
        ::_exit(1);
      }
      int st = 0;
      ::waitpid(pid, &st, 0);
      ASSERT_TRUE(WIFSIGNALED(st)) << "child exited " << WEXITSTATUS(st);
      // The next start rebuilds, as start-up does.
      File f(store, *c.def);
      ASSERT_EQ(f.share().code(), kKeysMustBeRebuilt);
      f.close();
      const Status o = f.open();
      ASSERT_TRUE(o.ok() || o == kKeysMustBeRebuilt) << store.error();
      ASSERT_TRUE(f.build().ok()) << store.error();
      f.close();
      ASSERT_TRUE(f.share().ok()) << store.error();
      EXPECT_EQ(f.records(), uint32_t(c.records));
      ASSERT_TRUE(f.get(c.records).ok());
      const Record& want = stage < 4 ? before : after;
      EXPECT_TRUE(f.rec == want) << "got \"" << f.rec.text(*c.field) << "\" memo \"" << f.rec.memo() << "\"";
      std::vector<std::string> problems;
      EXPECT_TRUE(f.check(problems).ok()) << (problems.empty() ? "" : problems[0]);
    }
  }
}

TEST(Crash, KilledAtRandomMoments) {
  std::random_device rd;
  for (int round = 0; round < 6; ++round) {
    const uint32_t seed = rd();
    TempDir dir;
    {
      Store s = test_store(dir.path());
      File f(s, PAY::DEF);
      ASSERT_TRUE(f.create().ok());
    }
    int p[2];
    ASSERT_EQ(::pipe(p), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
      close_inherited();
      run_child(dir.path(), p[1], seed, 0, -1);
    }
    ::close(p[1]);
    std::this_thread::sleep_for(std::chrono::milliseconds(20 + seed % 80));
    ::kill(pid, SIGKILL);
    int st = 0;
    ::waitpid(pid, &st, 0);
    std::vector<LogEntry> log;
    LogEntry e;
    while (::read(p[0], &e, sizeof e) == sizeof e) log.push_back(e);
    ::close(p[0]);
    verify_after_kill(dir.path(), log, seed);
  }
}

TEST(Crash, ASharingStationRepairsAnUpdateLeftUnfinished) {
  TempDir dir;
  Store store = test_store(dir.path());
  File cus(store, CUS::DEF);
  create_and_share(cus);
  add_customer(cus, "ADAMS");
  const pid_t pid = ::fork();
  if (pid == 0) {
    close_inherited();
    Store s = test_store(dir.path());
    File f(s, CUS::DEF);
    if (!f.share().ok()) ::_exit(2);
    g_update_stage_hook = [](int st) {
      if (st == 3) ::raise(SIGKILL);
    };
    f.rec.set_text(CUS::CUSTOMER, "BAKER");
    (void)f.add();
    ::_exit(1);
  }
  int st = 0;
  ::waitpid(pid, &st, 0);
  ASSERT_TRUE(WIFSIGNALED(st));
  // This station had the file open all along: its next read puts the
  // unfinished add back and goes on.
  ASSERT_TRUE(cus.set(CUS::BY_CUSTOMER).ok());
  std::vector<std::string> names;
  while (!cus.eof()) {
    ASSERT_TRUE(cus.next().ok());
    names.push_back(cus.rec.text(CUS::CUSTOMER));
  }
  EXPECT_EQ(names, std::vector<std::string>{"ADAMS"});
  add_customer(cus, "BAKER");
  EXPECT_EQ(cus.records(), 2u);
}

// ---- One flush for several stations ---------------------------------------------

// A station killed while it flushes the updates of every station (the sync
// lock taken, its own add committed) holds no other station up, and its
// committed add stays.
TEST(GroupCommit, AStationKilledWhileFlushingForAllHoldsNobodyUp) {
  TempDir dir;
  Store store = test_store(dir.path());
  File cus(store, CUS::DEF);
  create_and_share(cus);
  add_customer(cus, "ADAMS");
  const pid_t pid = spawn([&] {
    Store s = test_store(dir.path());
    File f(s, CUS::DEF);
    if (!f.share().ok()) return false;
    g_update_stage_hook = [](int st) {
      if (st == 21) ::raise(SIGKILL);
    };
    f.rec.set_text(CUS::CUSTOMER, "BAKER");
    (void)f.add();
    return false;
  });
  ASSERT_EQ(wait_exit(pid), -1) << "the child was to be killed while flushing";
  add_customer(cus, "CLARK");
  std::vector<std::string> names;
  ASSERT_TRUE(cus.set(CUS::BY_CUSTOMER).ok());
  while (!cus.eof()) {
    ASSERT_TRUE(cus.next().ok());
    names.push_back(cus.rec.text(CUS::CUSTOMER));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"ADAMS", "BAKER", "CLARK"}));
}

// A flush the disk did not confirm covers nobody. Station A flushes for
// all and fails; station B committed while A was about to flush, so A's
// flush was to cover B's add too, and B waited for it (a third station
// holds the other flush lock). B must flush again rather than take its add
// for on the disk.
namespace failed_flush {
File* g_b = nullptr;
std::atomic<bool> g_b_committed{false};
std::thread g_b_thread;
Status g_b_result = kOk;
thread_local bool t_is_b = false;
int g_syncs = 0;
int fail_first_sync(int) { return g_syncs++ == 0 ? EIO : 0; }
void hook(int st) {
  if (t_is_b) {
    if (st == 4) g_b_committed = true;
    return;
  }
  if (st != 21 || g_b_thread.joinable()) return;
  // A holds the sync lock: B adds now, and then waits for A's flush.
  g_b_thread = std::thread([] {
    t_is_b = true;
    g_b->rec.set_text(CUS::CUSTOMER, "BAKER");
    g_b_result = g_b->add();
  });
  while (!g_b_committed) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}
}  // namespace failed_flush

TEST(GroupCommit, AFlushThatFailedCoversNobody) {
  namespace ff = failed_flush;
  TempDir dir;
  Store one = test_store(dir.path()), two = test_store(dir.path());
  File a(one, CUS::DEF), b(two, CUS::DEF);
  create_and_share(a);
  ASSERT_TRUE(b.share().ok());
  ff::g_b = &b;
  ff::g_b_committed = false, ff::g_syncs = 0, ff::g_b_result = kOk;
  const int third = ::open(dir.file("CUSTOMER.DAT").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(third, 0);
  struct flock busy {};
  busy.l_type = F_WRLCK, busy.l_whence = SEEK_SET, busy.l_start = fmt::kLockSync + 1, busy.l_len = 1;
  ASSERT_EQ(::fcntl(third, F_OFD_SETLK, &busy), 0);
  g_sync_fault = ff::fail_first_sync;
  g_update_stage_hook = ff::hook;
  a.rec.set_text(CUS::CUSTOMER, "ADAMS");
  const Status sa = a.add();
  ASSERT_TRUE(ff::g_b_thread.joinable()) << "A did not flush for all";
  ff::g_b_thread.join();
  ::close(third);
  g_update_stage_hook = nullptr;
  g_sync_fault = nullptr;
  EXPECT_EQ(sa.code(), kNotConfirmed);
  EXPECT_EQ(ff::g_b_result.code(), kOk);
  EXPECT_EQ(ff::g_syncs, 2) << "B took A's failed flush for its own";
  EXPECT_EQ(a.records(), 2u);
}

// Stations that flush for one another, some of them killed at random
// moments: every add that returned to any station is in the file, once, and
// the file is sound.
TEST(GroupCommit, StationsKilledAmongOthersLoseNoReturnedChange) {
  constexpr int kStations = 6, kKilled = 3, kAdds = 80;
  std::random_device rd;
  const uint32_t seed = rd();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  TempDir dir;
  {
    Store s = test_store(dir.path());
    File f(s, PAY::DEF);
    ASSERT_TRUE(f.create().ok());
  }
  std::vector<pid_t> pids;
  std::vector<int> logs;
  for (int i = 0; i < kStations; ++i) {
    int p[2];
    ASSERT_EQ(::pipe(p), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
      close_inherited();
      Store s = test_store(dir.path());  // every write waits for the disk
      File f(s, PAY::DEF);
      if (!f.share().ok()) ::_exit(3);
      for (int n = 0; n < kAdds; ++n) {
        f.rec.clear();
        const int id = i * 1000 + n;
        f.rec.set_text(PAY::DESCRIPTION, std::to_string(id));
        if (!f.add().ok()) ::_exit(4);
        if (::write(p[1], &id, sizeof id) != sizeof id) ::_exit(5);
      }
      ::_exit(0);
    }
    ::close(p[1]);
    pids.push_back(pid);
    logs.push_back(p[0]);
  }
  for (int i = 0; i < kKilled; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5 + rng() % 40));
    ::kill(pids[size_t(i)], SIGKILL);
  }
  std::set<int> returned;
  for (int i = 0; i < kStations; ++i) {
    const int rc = wait_exit(pids[size_t(i)]);
    if (i >= kKilled) {
      EXPECT_EQ(rc, 0) << "station " << i;
    }
    int id;
    while (::read(logs[size_t(i)], &id, sizeof id) == sizeof id) returned.insert(id);
    ::close(logs[size_t(i)]);
  }
  Store s = test_store(dir.path());
  File f(s, PAY::DEF);
  if (f.share() == kKeysMustBeRebuilt) {  // a station died in the middle of an update
    f.close();
    ASSERT_TRUE(f.open().code() == kKeysMustBeRebuilt || s.errorcode() == 0);
    ASSERT_TRUE(f.build().ok()) << s.error();
    f.close();
    ASSERT_TRUE(f.share().ok()) << s.error();
  }
  std::vector<std::string> problems;
  EXPECT_TRUE(f.check(problems).ok()) << (problems.empty() ? "" : problems[0]);
  std::multiset<int> found;
  ASSERT_TRUE(f.set(PAY::BY_DESCRIPT).ok());
  while (!f.eof()) {
    ASSERT_TRUE(f.next().ok());
    found.insert(std::stoi(f.rec.text(PAY::DESCRIPTION)));
  }
  for (int id : returned) EXPECT_EQ(found.count(id), 1u) << "add " << id << " returned";
  // Beyond those, at most the add each killed station had in flight.
  EXPECT_LE(found.size(), returned.size() + kKilled);
  EXPECT_GE(returned.size(), size_t(kStations - kKilled) * kAdds);
}

// ---- Stations of different users in one group ---------------------------------

// Stations are usually different login users of one group. The children
// below take user ids of their own (root can; no accounts are needed),
// each with a primary group of its own and the shop's group besides, and
// the umask most users have, so only what the record store does makes the
// files shareable.
constexpr gid_t kShop = 61000;
struct User {
  uid_t uid;
  bool in_shop;  // member of the shop's group
};
constexpr User kAlice{61001, true}, kBob{61002, true}, kCarol{61003, false};

// Runs `fn` in a child as `u`; returns its exit status (0 when fn returned
// true) and what it wrote to `out`.
std::pair<int, std::string> run_as(User u, const std::function<bool(std::string& out)>& fn) {
  int p[2];
  if (::pipe(p) != 0) return {-1, ""};
  const pid_t pid = ::fork();
  if (pid == 0) {
    close_inherited();
    const gid_t groups[] = {kShop};
    if (::setgroups(u.in_shop ? 1 : 0, groups) != 0 || ::setresgid(u.uid, u.uid, u.uid) != 0 ||
        ::setresuid(u.uid, u.uid, u.uid) != 0)
      ::_exit(3);
    ::umask(022);
    std::string out;
    const bool ok = fn(out);
    if (::write(p[1], out.data(), out.size()) < 0) ::_exit(4);
    ::_exit(ok ? 0 : 1);
  }
  ::close(p[1]);
  std::string out;
  char buf[512];
  for (ssize_t n; (n = ::read(p[0], buf, sizeof buf)) > 0;) out.append(buf, size_t(n));
  ::close(p[0]);
  return {wait_exit(pid), out};
}

// Start-up as a program does it; the stop message, if any, in `out`.
struct StopRecorder : StartupDisplay {
  std::string* out;
  explicit StopRecorder(std::string* o) : out(o) {}
  void row25(std::string_view, bool) override {}
  void stop(std::string_view t) override { *out = std::string(t); }
  void blank() override {}
};

bool start_pelvoran(const std::string& dir, std::string& out, const std::function<bool(File&, File&)>& then = {}) {
  Store s = test_store(dir);
  s.set_create_rights(pelvoran_files().creatable);
  File pay(s, PAY::DEF), set(s, SET::DEF);
  StopRecorder display(&out);
  if (!G_OPENFILES(s, {&pay, &set}, display, 1)) return false;
  return !then || then(pay, set);
}

bool add_payment(File& pay, const std::string& who) {
  pay.rec.clear();
  pay.rec.set_text(PAY::CUSTOMER, who);
  pay.rec.set_text(PAY::DEPOSITED, "N");
  return pay.add().ok();
}

class Users : public ::testing::TestWithParam<mode_t> {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "running stations as other users needs root (the CI runs the tests as root)";
    // The data directory: the shop's group, with or without the
    // set-group-id bit (the programs give new files its group either way).
    ASSERT_EQ(::chown(dir.path().c_str(), 0, kShop), 0);
    ASSERT_EQ(::chmod(dir.path().c_str(), GetParam()), 0);
  }
  // Every file of the shop is the group's and nobody else's.
  void expect_shared(const char* name) {
    struct stat st;
    ASSERT_EQ(::stat(dir.file(name).c_str(), &st), 0) << name;
    EXPECT_EQ(st.st_gid, kShop) << name;
    EXPECT_EQ(st.st_mode & 0777, 0660u) << name << " mode " << std::oct << (st.st_mode & 0777);
  }
  TempDir dir;
};

TEST_P(Users, AnotherUsersStationWorksOnTheFilesTheFirstMade) {
  // Alice's station makes the files (as MORKAVET or braxdata would) and
  // adds to them.
  auto [rc, out] = run_as(kAlice, [&](std::string& o) {
    Store s = test_store(dir.path());
    File pay(s, PAY::DEF), set(s, SET::DEF);
    if (!pay.create().ok() || !set.create().ok()) return o = s.error() + "\n" + s.error_detail(), false;
    if (!pay.share().ok() || !set.share().ok() || !add_payment(pay, "ALICE")) return false;
    set.rec.set_text(SET::COMPANY, "SHOP");
    set.rec.memo() = "CERTIFICATE";
    return set.add().ok();
  });
  ASSERT_EQ(rc, 0) << out;
  for (const char* f : {"PAYMENTS.DAT", "PAYMENTS.KEY", "SETUP.DAT", "SETUP.KEY", "SETUP.MEM"}) expect_shared(f);

  // Bob's PELVORAN starts on them, adds, changes Alice's record and the
  // setup record.
  std::tie(rc, out) = run_as(kBob, [&](std::string& o) {
    return start_pelvoran(dir.path(), o, [](File& pay, File& set) {
      if (!add_payment(pay, "BOB") || !pay.get(1).ok()) return false;
      pay.rec.set_text(PAY::DESCRIPTION, "CHANGED BY BOB");
      if (!pay.put().ok() || !set.get(1).ok()) return false;
      set.rec.memo() = "BOB'S CERTIFICATE";
      return set.put().ok();
    });
  });
  ASSERT_EQ(rc, 0) << out;

  // Alice dies in the middle of a change; Bob's next start repairs the
  // file she owns.
  std::tie(rc, out) = run_as(kAlice, [&](std::string&) {
    Store s = test_store(dir.path());
    File pay(s, PAY::DEF);
    if (!pay.share().ok() || !pay.get(2).ok()) return false;
    g_update_stage_hook = [](int st) {
      if (st == 3) ::raise(SIGKILL);
    };
    pay.rec.set_text(PAY::CUSTOMER, "HALF DONE");
    (void)pay.put();
    return false;
  });
  ASSERT_EQ(rc, -1) << "Alice's station was to be killed";
  std::tie(rc, out) = run_as(kBob, [&](std::string& o) { return start_pelvoran(dir.path(), o); });
  ASSERT_EQ(rc, 0) << out;

  // The key file lost: Bob's start makes a new one, which is the group's
  // too, and Alice's station goes on with it.
  ASSERT_EQ(::unlink(dir.file("PAYMENTS.KEY").c_str()), 0);
  std::tie(rc, out) = run_as(kBob, [&](std::string& o) { return start_pelvoran(dir.path(), o); });
  ASSERT_EQ(rc, 0) << out;
  expect_shared("PAYMENTS.KEY");
  std::tie(rc, out) = run_as(kAlice, [&](std::string& o) {
    return start_pelvoran(dir.path(), o, [](File& pay, File&) {
      if (!add_payment(pay, "ALICE AGAIN")) return false;
      std::vector<std::string> problems;
      return pay.check(problems).ok() && pay.records() == 3;
    });
  });
  ASSERT_EQ(rc, 0) << out;
  Store s = test_store(dir.path());
  File pay(s, PAY::DEF);
  ASSERT_TRUE(pay.share().ok());
  pay.rec.set_text(PAY::CUSTOMER, "BOB");
  ASSERT_TRUE(pay.set_from(PAY::BY_CUSTOMER).ok());
  ASSERT_TRUE(pay.next().ok());
  EXPECT_EQ(pay.rec.text(PAY::CUSTOMER), "BOB");  // the killed change was undone
}

// A file one station cannot write stops its start with the file named and
// what to change.
TEST_P(Users, AFileAStationCannotWriteIsNamedWithTheRemedy) {
  auto [rc, out] = run_as(kAlice, [&](std::string&) {
    Store s = test_store(dir.path());
    File pay(s, PAY::DEF), set(s, SET::DEF);
    return pay.create().ok() && set.create().ok();
  });
  ASSERT_EQ(rc, 0) << out;
  // A key file as an older version, or a hand copy, left it.
  ASSERT_EQ(::chmod(dir.file("PAYMENTS.KEY").c_str(), 0644), 0);
  std::tie(rc, out) = run_as(kBob, [&](std::string& o) { return start_pelvoran(dir.path(), o); });
  EXPECT_EQ(rc, 1);
  EXPECT_EQ(out.rfind("Cannot Share PAYMENTS.DAT - Error: ACCESS DENIED\nPAYMENTS.KEY in ", 0), 0u) << out;
  EXPECT_NE(out.find("not writable for 61002 (owner 61001, group 61000, mode 644). As 61001 or root: chmod 660 "
                     "PAYMENTS.KEY"),
            std::string::npos)
      << out;
  // In another group too: both commands.
  ASSERT_EQ(::chown(dir.file("PAYMENTS.KEY").c_str(), kAlice.uid, kAlice.uid), 0);
  std::tie(rc, out) = run_as(kBob, [&](std::string& o) { return start_pelvoran(dir.path(), o); });
  EXPECT_NE(out.find("(owner 61001, group 61001, mode 644). As 61001 or root: chgrp 61000 PAYMENTS.KEY; chmod 660 "
                     "PAYMENTS.KEY"),
            std::string::npos)
      << out;
  // A user outside the group is told to join it.
  std::tie(rc, out) = run_as(kCarol, [&](std::string& o) { return start_pelvoran(dir.path(), o); });
  EXPECT_EQ(rc, 1);
  EXPECT_EQ(out.rfind("Cannot Share PAYMENTS.DAT - Error: ACCESS DENIED\n", 0), 0u) << out;
  EXPECT_NE(out.find("User 61003 is not in the data directory's group 61000: usermod -aG 61000 61003"),
            std::string::npos)
      << out;
}

INSTANTIATE_TEST_SUITE_P(DataDirectory, Users, ::testing::Values(mode_t(0770), mode_t(02770)),
                         [](const auto& info) { return info.param & S_ISGID ? "SetGroupId" : "PlainGroup"; });

// ---- Damaged and foreign files --------------------------------------------------

void write_bytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class Damage : public ::testing::Test {
 protected:
  void SetUp() override {
    create_and_share(cus);
    for (int i = 0; i < 300; ++i) add_customer(cus, "CUSTOMER " + std::to_string(i));
    cus.close();
  }
  Err share_error() {
    File f(store, CUS::DEF);
    return f.share().code();
  }
  // OPEN alone, BUILD, and SHARE again, as start-up does.
  void rebuild() {
    File f(store, CUS::DEF);
    const Status s = f.open();
    ASSERT_TRUE(s.ok() || s == kKeysMustBeRebuilt) << store.error();
    ASSERT_TRUE(f.build().ok()) << store.error();
  }
  TempDir dir;
  Store store = test_store(dir.path());
  File cus{store, CUS::DEF};
};

TEST_F(Damage, KeyFileMissingGarbageOrStale) {
  const std::string key = dir.file("CUSTOMER.KEY");
  const std::string saved = dir.file("saved.key");
  std::filesystem::copy_file(key, saved);
  // Missing.
  std::filesystem::remove(key);
  EXPECT_EQ(share_error(), kKeysMustBeRebuilt);
  rebuild();
  EXPECT_EQ(share_error(), kOk);
  // Garbage.
  write_bytes(key, std::string(8192, '\x5A'));
  EXPECT_EQ(share_error(), kKeysMustBeRebuilt);
  rebuild();
  EXPECT_EQ(share_error(), kOk);
  // Stale: an older copy of the keys after the data moved on.
  std::filesystem::copy_file(key, saved, std::filesystem::copy_options::overwrite_existing);
  ASSERT_TRUE(cus.share().ok());
  add_customer(cus, "LATECOMER");
  cus.close();
  std::filesystem::copy_file(saved, key, std::filesystem::copy_options::overwrite_existing);
  EXPECT_EQ(share_error(), kKeysMustBeRebuilt);
  rebuild();
  ASSERT_TRUE(cus.share().ok());
  cus.rec.set_text(CUS::CUSTOMER, "LATECOMER");
  EXPECT_TRUE(cus.get(CUS::BY_CUSTOMER).ok());
  EXPECT_EQ(cus.records(), 301u);
}

TEST_F(Damage, KeyPagesScribbledOver) {
  // The header is intact but tree pages are garbage: reads report that the
  // keys must be rebuilt instead of crashing or looping.
  {
    std::fstream kf(dir.file("CUSTOMER.KEY"), std::ios::in | std::ios::out | std::ios::binary);
    kf.seekp(4096);
    kf << std::string(4096 * 3, '\xEE');
  }
  ASSERT_TRUE(cus.share().ok());
  ASSERT_TRUE(cus.set(CUS::BY_CUSTOMER).ok());
  int guard = 0;
  Status s = kOk;
  while (!cus.eof() && ++guard < 1000) {
    s = cus.next();
    if (!s.ok()) break;
  }
  EXPECT_LT(guard, 1000);
  std::vector<std::string> problems;
  EXPECT_FALSE(cus.check(problems).ok());
  EXPECT_FALSE(problems.empty());
  cus.close();
  rebuild();
  ASSERT_TRUE(cus.share().ok());
  problems.clear();
  EXPECT_TRUE(cus.check(problems).ok());
}

TEST_F(Damage, DataFileTruncatedForeignOrOfAnotherLayout) {
  const std::string dat = dir.file("CUSTOMER.DAT");
  const auto size = std::filesystem::file_size(dat);
  // Truncated in the middle of the records.
  std::filesystem::resize_file(dat, size - 100);
  EXPECT_EQ(share_error(), kInvalidDataFile);
  EXPECT_EQ(store.error(), "INVALID DATA FILE");
  // Shorter than a header.
  std::filesystem::resize_file(dat, 10);
  EXPECT_EQ(share_error(), kInvalidDataFile);
  // Not ours at all.
  write_bytes(dat, std::string(10000, 'Q'));
  EXPECT_EQ(share_error(), kInvalidDataFile);
  // Another file's layout under this name.
  std::filesystem::remove(dat);
  File dea(store, DEA::DEF);
  ASSERT_TRUE(dea.create().ok());
  std::filesystem::rename(dir.file("DEALER.DAT"), dat);
  EXPECT_EQ(share_error(), kInvalidRecordDeclaration);
  EXPECT_EQ(store.error(), "INVALID RECORD DECLARATION");
}

TEST(DamageSetup, MemoMissingOrWrongOwnerPassword) {
  TempDir dir;
  Store store = test_store(dir.path());
  File set(store, SET::DEF);
  ASSERT_TRUE(set.create().ok());
  std::filesystem::remove(dir.file("SETUP.MEM"));
  EXPECT_EQ(set.share().code(), kMemoNotFound);
  EXPECT_EQ(store.error(), "MEMO FILE NOT FOUND");
  ASSERT_TRUE(set.create().ok());
  store.set_owner_password("00000000");
  EXPECT_EQ(set.share().code(), kAccessDenied);
}

}  // namespace
}  // namespace brax

namespace brax {
namespace {

// ---- Walks that read ahead ------------------------------------------------------

// Two stations on one customer file: the walker and another one.
struct Pair {
  TempDir dir;
  Store store = test_store(dir.path());
  File walker{store, CUS::DEF}, other{store, CUS::DEF};
  Pair() {
    store.sync_writes = false;
    EXPECT_EQ(walker.create().code(), kOk);
    EXPECT_TRUE(walker.share().ok());
    EXPECT_TRUE(other.share().ok());
  }
};

// "C007" for ('C', 7).
std::string name_of(char prefix, int i) {
  char name[8];
  std::snprintf(name, sizeof name, "%c%03d", prefix, i);
  return name;
}

// A station walking a key reads the following records in runs; whatever
// another station (or the walker itself) changes meanwhile is seen by the
// walk's next read, as a walk that reads one record at a time would see it.
TEST(ReadAhead, AWalkSeesEveryChangeMadeWhileItReads) {
  struct Case {
    const char* name;
    std::function<void(File& other, File& walker)> change;  // made after the walk read C049
    std::vector<std::string> expect_after;                   // what the walk reads next (first 3), by name/city
  };
  auto find = [](File& f, const std::string& name) {
    f.rec.set_text(CUS::CUSTOMER, name);
    return f.get(CUS::BY_CUSTOMER).ok();
  };
  // Reads `name` at station `f` and writes it back with `field` set to `value`.
  auto change = [&](File& f, const std::string& name, const FieldDef& field, const std::string& value) {
    ASSERT_TRUE(find(f, name));
    f.rec.set_text(field, value);
    ASSERT_TRUE(f.put().ok());
  };
  const std::vector<Case> cases = {
      {"nothing changed", [](File&, File&) {}, {"C050/", "C051/", "C052/"}},
      {"a record ahead changed", [&](File& o, File&) { change(o, "C051", CUS::CITY, "MOVED"); },
       {"C050/", "C051/MOVED", "C052/"}},
      {"a record ahead deleted",
       [&](File& o, File&) {
         ASSERT_TRUE(find(o, "C050"));
         ASSERT_TRUE(o.remove().ok());
       },
       {"C051/", "C052/", "C053/"}},
      {"a record added ahead", [&](File& o, File&) { add_customer(o, "C0505", "NEW"); },
       {"C050/", "C0505/NEW", "C051/"}},
      {"a record ahead moved behind the walk", [&](File& o, File&) { change(o, "C050", CUS::CUSTOMER, "A050"); },
       {"C051/", "C052/", "C053/"}},
      {"the walker changes the record it stands on",
       [&](File&, File& w) {
         w.rec.set_text(CUS::CITY, "HERE");
         ASSERT_TRUE(w.put().ok());
         ASSERT_TRUE(find(w, "C052"));  // and reads another one directly
       },
       {"C050/", "C051/", "C052/"}},
  };
  // The same with the file read whole: a first walk over all of it makes
  // the copy the second walk reads from.
  for (const bool whole : {false, true}) for (const Case& c : cases) {
    SCOPED_TRACE(c.name + std::string(whole ? ", read whole" : ""));
    Pair p;
    File &walker = p.walker, &other = p.other;
    walker.read_whole_when_small(whole);
    for (int i = 0; i < 300; ++i) add_customer(other, name_of('C', i));
    if (whole) {
      ASSERT_TRUE(walker.set(CUS::BY_CUSTOMER).ok());
      while (walker.next().ok()) {
      }
    }
    ASSERT_TRUE(walker.set(CUS::BY_CUSTOMER).ok());
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(walker.next().ok());
    ASSERT_EQ(walker.rec.text(CUS::CUSTOMER), "C049");
    c.change(other, walker);
    std::vector<std::string> got;
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(walker.next().ok()) << walker.store().error();
      got.push_back(walker.rec.text(CUS::CUSTOMER) + "/" + walker.rec.text(CUS::CITY));
    }
    EXPECT_EQ(got, c.expect_after);
  }
}

// A walk that changes each record it reads, while another station changes
// the record after it: every read shows both changes made before it.
TEST(ReadAhead, AWalkThatWritesAsItGoes) {
  Pair p;
  File &walker = p.walker, &other = p.other;
  const int n = 600;
  for (int i = 0; i < n; ++i) add_customer(other, name_of('W', i));
  ASSERT_TRUE(walker.set(CUS::BY_CUSTOMER).ok());
  for (int i = 0; i < n; ++i) {
    ASSERT_TRUE(walker.next().ok());
    ASSERT_EQ(walker.rec.text(CUS::CUSTOMER), name_of('W', i));
    EXPECT_EQ(walker.rec.text(CUS::CITY), i == 0 ? "" : "NEXT") << name_of('W', i);
    walker.rec.set_text(CUS::CITY, "SEEN");
    ASSERT_TRUE(walker.put().ok());
    if (i + 1 == n) break;
    // Every third time the walker itself changes the next one.
    File& f = i % 3 == 2 ? walker : other;
    f.rec.set_text(CUS::CUSTOMER, name_of('W', i + 1));
    ASSERT_TRUE(f.get(CUS::BY_CUSTOMER).ok());
    f.rec.set_text(CUS::CITY, "NEXT");
    ASSERT_TRUE(f.put().ok());
  }
  EXPECT_TRUE(walker.eof());
}

// EOF and BOF read the record that the NEXT (PREVIOUS) after them reads,
// under the same lock; that NEXT takes it from there only while the file
// and the sequence stand as they were: whatever changes in between is seen.
TEST(ReadAhead, ALookAtTheEndReadsForTheNextReadNeverPastAChange) {
  struct Case {
    const char* name;
    bool backward;                                     // BOF and PREVIOUS
    const char* set_at;                                // SET at this name ("" = from the end)
    std::function<void(File& other, File& walker)> between;  // after EOF/BOF, before the read
    bool edge;                                         // what EOF/BOF answers
    std::string expect;                                // what the read reads ("" = nothing)
  };
  auto find = [](File& f, const std::string& name) {
    f.rec.set_text(CUS::CUSTOMER, name);
    return f.get(CUS::BY_CUSTOMER).ok();
  };
  auto change = [&](File& f, const std::string& name, const std::string& city) {
    ASSERT_TRUE(find(f, name));
    f.rec.set_text(CUS::CITY, city);
    ASSERT_TRUE(f.put().ok());
  };
  const std::vector<Case> cases = {
      {"nothing between", false, "D005", [](File&, File&) {}, false, "D005/"},
      {"the record read for it changed", false, "D005", [&](File& o, File&) { change(o, "D005", "NEW"); }, false,
       "D005/NEW"},
      {"the record read for it deleted", false, "D005",
       [&](File& o, File&) {
         ASSERT_TRUE(find(o, "D005"));
         ASSERT_TRUE(o.remove().ok());
       },
       false, "D006/"},
      {"a record added before it", false, "D0045", [&](File& o, File&) { add_customer(o, "D0046", "ADDED"); }, false,
       "D0046/ADDED"},
      {"the walker set elsewhere", false, "D005",
       [](File&, File& w) {
         w.rec.set_text(CUS::CUSTOMER, "D007");
         ASSERT_TRUE(w.set_from(CUS::BY_CUSTOMER).ok());
       },
       false, "D007/"},
      {"the walker changed the record read for it", false, "D005",
       [&](File&, File& w) { change(w, "D005", "OWN"); }, false, "D005/OWN"},
      {"at the end, a record added after it", false, "E", [&](File& o, File&) { add_customer(o, "F", "LAST"); }, true,
       "F/LAST"},
      {"at the end, nothing added", false, "E", [](File&, File&) {}, true, ""},
      {"backward, the record read for it changed", true, "D005", [&](File& o, File&) { change(o, "D005", "BACK"); },
       false, "D005/BACK"},
      {"backward from the end, a record added last", true, "",
       [&](File& o, File&) { add_customer(o, "E", "END"); }, false, "E/END"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pair p;
    File &walker = p.walker, &other = p.other;
    for (int i = 0; i < 10; ++i) add_customer(other, name_of('D', i));
    if (*c.set_at) {
      walker.rec.clear();
      walker.rec.set_text(CUS::CUSTOMER, c.set_at);
      ASSERT_TRUE(walker.set_from(CUS::BY_CUSTOMER).ok());
    } else {
      ASSERT_TRUE(walker.set(CUS::BY_CUSTOMER).ok());
    }
    EXPECT_EQ(c.backward ? walker.bof() : walker.eof(), c.edge);
    c.between(other, walker);
    const Status s = c.backward ? walker.previous() : walker.next();
    if (c.expect.empty()) {
      EXPECT_EQ(s.code(), kRecordNotAvailable);
      continue;
    }
    ASSERT_TRUE(s.ok()) << walker.store().error();
    EXPECT_EQ(walker.rec.text(CUS::CUSTOMER) + "/" + walker.rec.text(CUS::CITY), c.expect);
  }
}

// A whole walk forward and back over a file larger than any run, with
// eof()/bof() asked before each read as the reports do; and a held read in
// the middle of a walk still takes its hold.
TEST(ReadAhead, WalksBothWaysEndsAndHolds) {
  Pair p;
  File &f = p.walker, &other = p.other;
  const int n = 1500;
  for (int i = 0; i < n; ++i) add_customer(f, name_of('N', (i * 7919) % n));  // added out of order
  ASSERT_TRUE(f.set(CUS::BY_CUSTOMER).ok());
  int count = 0;
  std::string last;
  while (!f.eof()) {
    ASSERT_TRUE(f.next().ok());
    const std::string name = f.rec.text(CUS::CUSTOMER);
    ASSERT_LT(last, name);
    last = name;
    ++count;
  }
  EXPECT_EQ(count, n);
  EXPECT_EQ(f.next().code(), kRecordNotAvailable);
  ASSERT_TRUE(f.set(CUS::BY_CUSTOMER).ok());
  count = 0;
  last = "~";
  while (!f.bof()) {
    ASSERT_TRUE(f.previous().ok());
    const std::string name = f.rec.text(CUS::CUSTOMER);
    ASSERT_GT(last, name);
    last = name;
    ++count;
  }
  EXPECT_EQ(count, n);

  // Forward into the middle, then a held NEXT on a record another station holds.
  ASSERT_TRUE(f.set(CUS::BY_CUSTOMER).ok());
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(f.next().ok());
  other.rec.set_text(CUS::CUSTOMER, "N100");
  other.hold();
  ASSERT_TRUE(other.get(CUS::BY_CUSTOMER).ok());
  f.hold(0.05);
  EXPECT_EQ(f.next().code(), kRecordHeld);
  other.release();
  f.hold(0.05);
  ASSERT_TRUE(f.next().ok());
  EXPECT_EQ(f.rec.text(CUS::CUSTOMER), "N100");
  other.hold(0);
  EXPECT_EQ(other.get(f.pointer()).code(), kRecordHeld);  // the walker holds it now
}

}  // namespace
}  // namespace brax
