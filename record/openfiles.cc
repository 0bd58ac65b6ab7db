/*
 * Opens each program's files shared at start-up and reports through StartupDisplay. G_OPENFILES
 * checks the data directory, sets the lock wait, then calls G_OPENFILES2 for each file in order,
 * stopping at the first that fails; afterwards it restores the default wait and blanks the screen
 * only if every file opened. G_OPENFILES2 tries to share the file and, going by the store's error
 * code, creates a missing file, rebuilds damaged keys, or stops with a message. The ProgramFiles
 * lists give each program's files in opening order and the ones it may create.
 */
#include "record/openfiles.h"

#include <algorithm>
#include <chrono>

#include "record/catalogue.h"
#include "record/shared_dir.h"

namespace brax {

const ProgramFiles& pelvoran_files() {
  // PELVORAN opens PAY then SET, and may create only SET.
  static const ProgramFiles f{"PELVORAN", {&PAY::DEF, &SET::DEF}, {&SET::DEF}};
  return f;
}

const ProgramFiles& morkavet_files() {
  // Thirteen files to open; every one but INV may be created.
  static const ProgramFiles f{"MORKAVET",
                              {&BRA::DEF, &CIT::DEF, &NAR::DEF, &CUS::DEF, &DEA::DEF, &INV::DEF, &MOD::DEF, &PAR::DEF,
                               &REP::DEF, &SET::DEF, &TAX::DEF, &TYP::DEF, &VEN::DEF},
                              {&BRA::DEF, &CIT::DEF, &NAR::DEF, &CUS::DEF, &DEA::DEF, &MOD::DEF, &PAR::DEF, &REP::DEF,
                               &SET::DEF, &TAX::DEF, &TYP::DEF, &VEN::DEF}};
  return f;
}

const ProgramFiles& reports_files() {
  static const ProgramFiles f{"REPORTS",
                              {&CIT::DEF, &NAR::DEF, &CUS::DEF, &ORD::DEF, &REP::DEF, &WRD::DEF, &SET::DEF},
                              {&NAR::DEF, &CUS::DEF, &SET::DEF}};
  return f;
}

bool G_OPENFILES2(File& file, StartupDisplay& display) {
  Store& store = file.store();
  const std::string name = file.def().file_name;
  // A file this station may not write adds, below the message, which file
  // and what to change.
  auto stop = [&](const std::string& text) {
    // With no detail from the store, the message stands alone.
    const std::string& detail = store.error_detail();
    display.stop(detail.empty() ? text : text + "\n" + detail);
    return false;
  };
  auto share_again = [&]() {
    file.close();
    if (!file.share().ok()) return stop("Cannot Share " + name + " - Error: " + store.error());
    return true;
  };
  display.row25("SHARING FILE: " + name, false);
  if (file.share().ok()) return true;
  // The code of the failed share picks the repair.
  switch (store.errorcode()) {
    case kKeysMustBeRebuilt: {
      display.row25("REBUILDING KEY FILES FOR " + name, true);
      file.close();
      // While other stations keep the file open, one of them may repair it
      // (a running station puts back a dead station's update at its next
      // read). So between short tries for the file alone, look again:
      // rebuild only what is still damaged, and wait no longer than that.
      const double wait = store.lock_wait();
      // The deadline is the store's lock wait as it stands on entry, so the retries never outlast
      // what a share would wait.
      const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(wait);
      Status s;
      for (;;) {
        const double left = std::chrono::duration<double>(until - std::chrono::steady_clock::now()).count();
        // Each try for the file alone waits at most half a second, or only what is left of the
        // deadline, clamped to zero once it has passed: with a 120-second wait, that is about 240
        // tries.
        store.lockwait(std::clamp(left, 0.0, 0.5));
        s = file.open();
        // The full wait is put back for the share, build and open that follow.
        store.lockwait(wait);
        // The retries end when the open fails for any reason but a lock, or when time is up; a
        // lock still held at the deadline then falls through to the stop below.
        if (s != kFileLocked || left <= 0) break;
        file.close();
        // The file may be sound again because another station repaired it, so a plain share is
        // tried first and nothing is rebuilt if it succeeds.
        if (file.share().ok()) {
          display.row25("", false);
          return true;
        }
        file.close();
      }
      // The open's status becomes the store's error, so store.error() in the messages below
      // describes this open.
      store.set_error(s).ignore();
      // Only an open that succeeded or still reports damaged keys goes on to the build.
      if (!s.ok() && s != kKeysMustBeRebuilt) return stop("Cannot Share " + name + " - Error: " + store.error());
      if (!file.build().ok()) return stop("Cannot Build " + name + " - Error: " + store.error());
      display.row25("", false);
      // The file is closed and shared again, so it ends up shared like every other file.
      return share_again();
    }
    case kMemoNotFound:
      return stop("Cannot Open Memo File for " + name + store.error());
    case kFileNotFound:
      if (!file.create().ok()) return stop("Cannot Create " + name + " - Error: " + store.error());
      // A newly created file is likewise closed and shared again before use.
      return share_again();
    default:
      return stop("Cannot Share " + name + " - Error: " + store.error());
  }
}

bool G_OPENFILES(Store& store, const std::vector<File*>& files, StartupDisplay& display, double lock_wait) {
  if (const std::string refusal = check_data_dir(store.dir()); !refusal.empty()) {
    display.stop(refusal);
    return false;
  }
  store.lockwait(lock_wait);
  bool ok = true;
  for (File* f : files) {
    if (!G_OPENFILES2(*f, display)) {
      ok = false;
      break;
    }
  }
  // A wait of -1 puts back the store's default lock wait, and this runs even after a failure.
  store.lockwait(-1);
  if (ok) display.blank();
  return ok;
}

}  // namespace brax
