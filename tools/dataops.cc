#include "tools/dataops.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <atomic>
#include <functional>
#include <mutex>
#include <condition_variable>
#include <thread>

#include "record/catalogue.h"
#include "record/crypto.h"
#include "record/keycode.h"
#include "record/shared_dir.h"
#include "record/sorter.h"
#include "tools/csv.h"
#include "tools/fieldtext.h"

namespace brax {

namespace {

bool single_record_file(const FileDef& d) { return &d == &SET::DEF || &d == &INV::DEF; }

// Fields left out of an export unless asked for: the PELVORAN password.
bool secret_field(const FieldDef* fd) { return fd == &SET::STRING; }

// "1 record", "2 records".
std::string count_of(uint64_t n, const std::string& thing) {
  return std::to_string(n) + " " + thing + (n == 1 ? "" : "s");
}

std::string key_label(const FileDef& d, const KeyDef& k) { return std::string(d.prefix) + ":" + k.name; }

// The last error, and for a file the user may not write, which file and
// what to change.
std::string error_and_detail(const Store& store) {
  const std::string& d = store.error_detail();
  return d.empty() ? store.error() : store.error() + "\n" + d;
}

// Opens the file for this station alone, creating it when missing and
// rebuilding keys that need it.
int open_alone(Store& store, File& f, bool create, std::string& msg) {
  const std::string name = f.def().file_name;
  store.lockwait(2);
  Status s = f.open();
  store.lockwait(-1);
  if (s == kFileNotFound && create) {
    if (!f.create().ok()) {
      msg += "cannot create " + name + ": " + error_and_detail(store) + "\n";
      return 1;
    }
    s = f.open();
  }
  if (s == kKeysMustBeRebuilt) {
    if (!f.build().ok()) {
      msg += "cannot rebuild the keys of " + name + ": " + error_and_detail(store) + "\n";
      return 1;
    }
    s = kOk;
  }
  if (s == kFileLocked) {
    msg += name + " is open at another station; close the programs using it and try again\n";
    return 1;
  }
  if (!s.ok()) {
    msg += "cannot open " + name + ": " + error_and_detail(store) + "\n";
    return 1;
  }
  return 0;
}

int open_shared(Store& store, File& f, std::string& msg) {
  const Status s = f.share();
  if (s.ok()) return 0;
  const std::string name = f.def().file_name;
  if (s == kKeysMustBeRebuilt)
    msg += "the keys of " + name + " must be rebuilt: run 'braxdata rebuild " + name + "'\n";
  else if (s == kFileNotFound)
    msg += name + " does not exist in " + store.dir() + "\n";
  else
    msg += "cannot open " + name + ": " + error_and_detail(store) + "\n";
  return 1;
}

// One column of the CSV: a field, or the memo.
struct Column {
  const FieldDef* field = nullptr;  // nullptr: the memo
  std::string name;
};

}  // namespace

namespace {

// A work directory beside the data files for one run of the tool: new files
// are made there and moved into place when done, sort runs and the new key
// file live there. It holds a lock while in use, so a later run can tell
// one left behind by a process that died and remove it.
class WorkDir {
 public:
  ~WorkDir() {
    if (path_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
    if (lock_fd_ >= 0) ::close(lock_fd_);
  }
  bool make(const std::string& data_dir) {
    std::string tmpl = (data_dir.empty() ? std::string(".") : data_dir) + "/.braxdata-XXXXXX";
    if (!::mkdtemp(tmpl.data())) return false;
    path_ = tmpl;
    adopt_group(path_, data_dir.empty() ? "." : data_dir);  // what is made here is the shop's group's
    lock_fd_ = open_station_file(path_ + "/lock", O_RDWR);
    return lock_fd_ >= 0 && ::flock(lock_fd_, LOCK_EX | LOCK_NB) == 0;
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  int lock_fd_ = -1;
};

// Copies file `from` to a new file `to` made as the shop's files are made
// (see record/shared_dir.h). false with errno set when that fails.
bool copy_for_group(const std::string& from, const std::string& to) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  const int out = open_station_file(to, O_WRONLY | O_TRUNC);
  bool ok = out >= 0;
  std::vector<char> buf(size_t(1) << 20);
  for (ssize_t n; ok && (n = ::read(in, buf.data(), buf.size())) != 0;) {
    if (n < 0) {
      ok = errno == EINTR;
      continue;
    }
    for (ssize_t done = 0; ok && done < n;) {
      const ssize_t w = ::write(out, buf.data() + done, size_t(n - done));
      if (w < 0 && errno == EINTR) continue;
      ok = w > 0;
      done += w > 0 ? w : 0;
    }
  }
  const int e = errno;
  ::close(in);
  if (out >= 0 && ::close(out) != 0) ok = false;
  if (!ok) errno = e;
  return ok;
}

// Removes work directories left by runs that died (their lock is free).
void sweep_work_dirs(const std::string& data_dir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(data_dir.empty() ? "." : data_dir, ec)) {
    const std::string name = e.path().filename().string();
    if (name.rfind(".braxdata-", 0) != 0 || !e.is_directory(ec)) continue;
    const int fd = ::open((e.path() / "lock").c_str(), O_RDWR | O_CLOEXEC);
    bool stale;
    if (fd >= 0) {
      stale = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
      ::close(fd);
    } else {
      // Made but never locked: only when it is old.
      const auto age = fs::file_time_type::clock::now() - fs::last_write_time(e.path(), ec);
      stale = !ec && age > std::chrono::minutes(1);
    }
    if (stale) fs::remove_all(e.path(), ec);
  }
}

// The line number of every row, kept in a temporary file (for messages
// about a duplicate found once every row has been read).
class LineLog {
 public:
  explicit LineLog(const std::string& dir) : fd_(make_temp_file(dir)) {}
  ~LineLog() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool ok() const { return fd_ >= 0; }
  bool add(uint64_t line) {
    buf_.push_back(line);
    return buf_.size() < 8192 || flush();
  }
  uint64_t line(uint64_t row) {
    if (!flush()) return 0;
    uint64_t v = 0;
    return read_all(fd_, &v, sizeof v, long(row * sizeof v)).ok() ? v : 0;
  }

 private:
  bool flush() {
    if (buf_.empty()) return true;
    const bool ok = write_all(fd_, buf_.data(), buf_.size() * sizeof(uint64_t), long(written_)).ok();
    written_ += buf_.size() * sizeof(uint64_t);
    buf_.clear();
    return ok;
  }
  int fd_;
  std::vector<uint64_t> buf_;
  uint64_t written_ = 0;
};

}  // namespace

int import_csv(Store& store, const FileDef& def, std::string_view text, bool replace, std::string& msg) {
  csv::Reader reader(text);
  return import_csv(store, def, reader, replace, msg);
}

int import_csv(Store& store, const FileDef& def, csv::Reader& reader, bool replace, std::string& msg) {
  std::vector<std::string> row;
  std::string err;
  if (!reader.next(row, err)) {
    msg += err.empty() ? "the CSV is empty: the first line must name the columns\n" : "line 1: " + err + "\n";
    return 1;
  }
  if (!row.empty() && row[0].rfind("\xEF\xBB\xBF", 0) == 0) row[0].erase(0, 3);  // byte order mark
  std::vector<Column> cols;
  for (size_t i = 0; i < row.size(); ++i) {
    const std::string& name = row[i];
    Column c;
    c.name = name;
    if (def.memo_size && name == def.memo_name) {
      c.field = nullptr;
    } else {
      c.field = def.find_field(name);
      if (!c.field || c.field->type == FieldType::Group) {
        msg += "line 1, column " + std::to_string(i + 1) + " (" + csv::visible(name) + "): " + def.prefix +
               " has no field " + csv::visible(name) + "\n";
        return 1;
      }
    }
    for (const Column& o : cols)
      if (o.name == name) {
        msg += "line 1, column " + std::to_string(i + 1) + " (" + csv::visible(name) + "): the column appears twice\n";
        return 1;
      }
    cols.push_back(c);
  }

  // Reads the next row into `r`: 1 a row, 0 the end, -1 refused (msg says why).
  Record r(def);
  std::string memo_text;
  auto next_row = [&]() -> int {
    for (;;) {
      if (!reader.next(row, err)) {
        if (err.empty()) return 0;
        msg += "line " + std::to_string(reader.line()) + ": " + err + "\n";
        return -1;
      }
      if (row.size() == 1 && row[0].empty() && cols.size() > 1) continue;  // a blank line
      break;
    }
    if (row.size() != cols.size()) {
      msg += "line " + std::to_string(reader.line()) + ": " + std::to_string(row.size()) + " fields, the header names " +
             std::to_string(cols.size()) + "\n";
      return -1;
    }
    r.clear();
    set_import_defaults(def, r);
    for (size_t i = 0; i < cols.size(); ++i) {
      if (!cols[i].field) {
        if (!cp437_text(row[i], memo_text, err)) {
          msg += "line " + std::to_string(reader.line()) + ", column " + cols[i].name + ": " + err + "\n";
          return -1;
        }
        if (memo_text.size() > def.memo_size) {
          msg += "line " + std::to_string(reader.line()) + ", column " + cols[i].name + ": longer than " +
                 std::to_string(def.memo_size) + " characters\n";
          return -1;
        }
        r.memo() = memo_text;
        continue;
      }
      const std::string why = set_field_text(*cols[i].field, row[i], r);
      if (!why.empty()) {
        msg += "line " + std::to_string(reader.line()) + ", column " + cols[i].name + ": " + why + " (\"" +
               csv::visible(row[i]) + "\")\n";
        return -1;
      }
    }
    return 1;
  };

  if (single_record_file(def)) {
    // At most one row: read them all before touching the file.
    std::vector<Record> rows;
    for (int got; (got = next_row()) != 0;) {
      if (got < 0) return 1;
      rows.push_back(r);
    }
    if (rows.size() > 1) {
      msg += std::string(def.file_name) + " holds a single record; the CSV has " + std::to_string(rows.size()) +
             " rows\n";
      return 1;
    }
    if (rows.empty()) return 0;
    File f(store, def);
    if (int rc = open_alone(store, f, true, msg)) return rc;
    f.rec = rows[0];
    const Status got = f.get(1);
    Record want = rows[0];
    // An export leaves the password out unless asked; importing it back
    // must not blank the password the shop has.
    const bool has_password =
        std::any_of(cols.begin(), cols.end(), [](const Column& c) { return c.field && secret_field(c.field); });
    if (got.ok() && !has_password)
      for (const FieldDef* fd : def.fields)
        if (secret_field(fd)) want.set_text(*fd, f.rec.text(*fd));
    f.rec = want;
    const Status s = got.ok() ? f.put() : f.add();
    if (!s.ok()) {
      msg += std::string("cannot write ") + def.file_name + ": " + error_and_detail(store) + "\n";
      return 1;
    }
    msg += "1 record written to " + std::string(def.file_name) + "\n";
    return 0;
  }

  sweep_work_dirs(store.dir());
  WorkDir work;
  if (!work.make(store.dir())) {
    msg += "cannot make a work directory in " + store.dir() + ": " + std::strerror(errno) + "\n";
    return 1;
  }
  namespace fs = std::filesystem;
  const std::string name = def.file_name;
  std::error_code ec;
  const bool exists = fs::exists(store.path_of(name), ec);

  // Adding to an existing file works in the file itself; a new file, or a
  // replacement, is made in the work directory and moved in at the end.
  File old(store, def);
  if (exists)
    if (int rc = open_alone(store, old, false, msg)) return rc;
  Store tmp(work.path());
  tmp.set_owner_password(store.owner_password());
  tmp.kdf_iterations = store.kdf_iterations;
  tmp.sort_budget = store.sort_budget;
  File fresh(tmp, def);
  const bool in_place = exists && !replace;
  File& f = in_place ? old : fresh;
  auto cannot_write = [&](Store& st) {
    msg += "cannot write " + name + ": " + error_and_detail(st) + "\n";
    return 1;
  };
  if (!in_place) {
    if (!fresh.create().ok() || !fresh.open().ok()) return cannot_write(tmp);
  }
  Store& fst = in_place ? store : tmp;
  if (!f.begin_batch(work.path()).ok()) return cannot_write(fst);
  LineLog lines(work.path());
  if (!lines.ok()) {
    msg += "cannot make a work file in " + store.dir() + ": " + std::strerror(errno) + "\n";
    return 1;
  }
  uint64_t n = 0;
  for (int got; (got = next_row()) != 0; ++n) {
    if (got < 0) return 1;  // `f` puts the file back as it closes
    if (!f.batch_add(r.bytes(), def.memo_size ? &r.memo() : nullptr).ok()) return cannot_write(fst);
    if (!lines.add(reader.line())) {
      msg += "cannot write a work file in " + store.dir() + ": " + std::strerror(errno) + "\n";
      return 1;
    }
  }

  File::Clash clash;
  const Status cs = f.commit_batch(clash);
  if (cs == kDuplicateKey) {
    const KeyDef& k = *def.keys[size_t(clash.key)];
    std::vector<uint8_t> bytes;
    Record show(def);
    std::string value;
    if (f.batch_record(clash.second, bytes).ok()) {
      std::copy(bytes.begin(), bytes.end(), show.bytes().begin());
      for (const FieldDef* p : k.parts) {
        if (!value.empty()) value += ", ";
        append_field_text(value, *p, show);
      }
    }
    const uint32_t first_new = f.batch_first();
    const uint64_t line = lines.line(clash.second - first_new);
    msg += "line " + std::to_string(line) + ": the value \"" + value + "\" of the unique key " + key_label(def, k) +
           " is " +
           (clash.first < first_new ? std::string("already in the file")
                                    : "also on line " + std::to_string(lines.line(clash.first - first_new))) +
           "\n";
    f.abort_batch();
    return 1;
  }
  if (!cs.ok()) return cannot_write(fst);
  if (in_place) {
    msg += count_of(n, "record") + " added to " + name + "\n";
    return 0;
  }

  // Move the new file in: memo and keys first, the data file last, so a
  // station never finds new data with old keys.
  fresh.close();
  const std::string base = fs::path(name).stem().string();
  if (!exists && fs::exists(store.path_of(name), ec)) {
    msg += name + " was made by another station meanwhile; nothing was imported, run the import again\n";
    return 1;
  }
  for (const char* ext : {".MEM", ".KEY"}) {
    const fs::path from = fs::path(work.path()) / (base + ext);
    if (!fs::exists(from, ec)) continue;
    fs::rename(from, fs::path(store.path_of(base + ext)), ec);
    if (ec) {
      msg += "cannot move the new " + base + ext + " into place: " + ec.message() + "\n";
      return 1;
    }
  }
  const std::string from = (fs::path(work.path()) / name).string();
  const std::string to = store.path_of(name);
  // A new file must not replace one that appeared meanwhile: link() refuses.
  const int moved = exists ? ::rename(from.c_str(), to.c_str()) : ::link(from.c_str(), to.c_str());
  if (moved != 0) {
    msg += "cannot move the new " + name + " into place: " + std::strerror(errno) + "\n";
    return 1;
  }
  if (const int dfd = ::open(store.dir().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  if (replace && n == 0)
    msg += name + " is now empty: the CSV has no rows\n";
  else
    msg += count_of(n, "record") + (replace ? " now in " : " added to ") + name + "\n";
  return 0;
}

namespace {
// Why a record read from disk cannot be exported as it stands: its first
// field that holds no value of its type, "" when every field is sound.
std::string record_problem(const FileDef& def, std::span<const uint8_t> rec) {
  for (const FieldDef* fd : def.fields) {
    const std::string why = field_encoding_problem(*fd, rec);
    if (!why.empty()) return std::string(def.prefix) + ":" + fd->name + " " + why;
  }
  return "";
}

// A growing text buffer whose room is written through a pointer (rows are
// written straight into it, without a check per character).
class TextBuffer {
 public:
  // Room for `n` more bytes at the end.
  char* room(size_t n) {
    if (len_ + n > cap_) {
      const size_t cap = std::max(len_ + n, cap_ * 2);
      auto grown = std::make_unique<char[]>(cap);
      if (len_) std::memcpy(grown.get(), buf_.get(), len_);
      buf_ = std::move(grown), cap_ = cap;
    }
    return buf_.get() + len_;
  }
  // The text now ends at `end` (within the room last asked for).
  void end_at(const char* end) { len_ = size_t(end - buf_.get()); }
  std::string_view view() const { return {buf_.get(), len_}; }
  void clear() { len_ = 0; }

 private:
  std::unique_ptr<char[]> buf_;
  size_t cap_ = 0;  // bytes of buf_
  size_t len_ = 0;  // bytes of text
};

// Threads that format an export: as many as the machine has cores, a few
// at most (the writing is the other limit).
unsigned export_threads() { return std::clamp(std::thread::hardware_concurrency(), 1u, 4u); }

// Writes `blocks` blocks of text in order through `sink`, each made by
// `make(block, text)` on one of several threads. Only a few blocks are held
// at once (a block waits for a free buffer), so memory does not grow with
// the number of blocks. Stops at the first block `sink` refuses; false then.
bool write_blocks_in_order(size_t blocks, const std::function<void(size_t, TextBuffer&)>& make,
                           const CsvSink& sink) {
  const size_t workers = std::min<size_t>(export_threads(), std::max<size_t>(blocks, 1));
  const size_t ring = 2 * workers;  // buffers: block b uses buffer b % ring
  std::vector<TextBuffer> bufs(ring);
  std::vector<int64_t> made(ring, -1);  // the block each buffer holds, once made
  std::mutex mu;
  std::condition_variable cv;
  size_t written = 0;  // blocks given to the sink
  bool stop = false;
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (;;) {
      const size_t b = next++;
      if (b >= blocks) return;
      {
        std::unique_lock<std::mutex> l(mu);
        cv.wait(l, [&] { return stop || b < written + ring; });
        if (stop) return;
      }
      TextBuffer& t = bufs[b % ring];
      t.clear();
      make(b, t);
      std::lock_guard<std::mutex> l(mu);
      made[b % ring] = int64_t(b);
      cv.notify_all();
    }
  };
  std::vector<std::thread> threads;
  for (size_t i = 0; i < workers; ++i) threads.emplace_back(work);
  bool ok = true;
  for (size_t b = 0; b < blocks && ok; ++b) {
    {
      std::unique_lock<std::mutex> l(mu);
      cv.wait(l, [&] { return made[b % ring] == int64_t(b); });
    }
    ok = sink(bufs[b % ring].view());
    std::lock_guard<std::mutex> l(mu);
    written = b + 1;
    stop = !ok;
    cv.notify_all();
  }
  for (std::thread& t : threads) t.join();
  return ok;
}

}  // namespace

int export_csv(Store& store, const FileDef& def, std::string_view key_name, std::string& out, std::string& msg,
               bool with_password, std::string_view columns) {
  std::string text;
  const int rc = export_csv(
      store, def, key_name,
      [&text](std::string_view chunk) {
        text.append(chunk);
        return true;
      },
      msg, with_password, columns);
  if (rc == 0) out += text;
  return rc;
}

int export_csv(Store& store, const FileDef& def, std::string_view key_name, const CsvSink& sink, std::string& msg,
               bool with_password, std::string_view columns) {
  int key = -1;
  if (!key_name.empty()) {
    key = def.find_key(key_name);
    if (key < 0) {
      msg += std::string(def.file_name) + " has no key " + std::string(key_name) + "; its keys are:";
      for (const KeyDef* k : def.keys) msg += " " + key_label(def, *k);
      msg += "\n";
      return 2;
    }
  }
  // Header: the chosen columns, else every field in record order (groups
  // are not columns) and the memo.
  std::vector<const FieldDef*> cols;
  bool with_memo = def.memo_size > 0;
  if (columns.empty()) {
    for (const FieldDef* fd : def.fields)
      if (fd->type != FieldType::Group && (with_password || !secret_field(fd))) cols.push_back(fd);
  } else {
    with_memo = false;
    for (size_t at = 0; at <= columns.size();) {
      size_t comma = columns.find(',', at);
      if (comma == std::string_view::npos) comma = columns.size();
      const std::string name(columns.substr(at, comma - at));
      at = comma + 1;
      if (def.memo_size && name == def.memo_name) {
        with_memo = true;  // the memo comes last
        continue;
      }
      const FieldDef* fd = def.find_field(name);
      if (!fd || fd->type == FieldType::Group || (!with_password && secret_field(fd))) {
        msg += std::string(def.prefix) + " has no field " + name + " to export\n";
        return 2;
      }
      cols.push_back(fd);
    }
  }
  File f(store, def);
  if (int rc = open_shared(store, f, msg)) return rc;
  std::string header;
  for (size_t i = 0; i < cols.size(); ++i) {
    if (i) header.push_back(',');
    header += cols[i]->name;
  }
  if (with_memo) header += std::string(cols.empty() ? "" : ",") + def.memo_name;
  header.push_back('\n');

  const CsvRowWriter rows(cols, with_memo);
  const EncodingCheck sound(def.fields);
  // The first record (by position) that cannot be exported as it stands,
  // and why; a memo that cannot be read counts as its record.
  uint32_t bad_pos = 0;
  std::string bad_why;
  bool sink_failed = false;
  // The key order (or every position) and the records are read under one
  // lock, so they are one state of the file. Two passes over them: the
  // first makes sure every record can be exported, so a refusal writes
  // nothing; the second writes the rows a block at a time.
  auto run = [&](const File::RecordSource& src) -> Status {
    std::vector<uint32_t> all;
    if (key < 0) {
      all.reserve(src.high_water());
      for (uint32_t p = 1; p <= src.high_water(); ++p) all.push_back(p);
    }
    const std::vector<uint32_t>& order = key < 0 ? all : src.order();
    // Pass 1 goes through the file in position order (the memory is read
    // in sequence) over the positions the export takes, in parts on
    // several threads; each part stops at its first bad record, and the
    // lowest position is the one named.
    std::vector<bool> taken;  // per position: in the key (key order only)
    if (key >= 0) {
      taken.assign(size_t(src.high_water()) + 1, false);
      for (uint32_t p : order) {
        if (p == 0 || p > src.high_water()) {
          bad_pos = p, bad_why = "cannot be read";
          return kInvalidDataFile;
        }
        taken[p] = true;
      }
    }
    const uint32_t hw = src.high_water();
    const size_t parts = std::min<size_t>(export_threads(), std::max<size_t>(hw / 4096, 1));
    std::vector<std::pair<uint32_t, std::string>> found(parts, {0, std::string()});
    auto check_part = [&](size_t part) {
      const uint32_t from = uint32_t(uint64_t(hw) * part / parts) + 1, to = uint32_t(uint64_t(hw) * (part + 1) / parts);
      std::vector<uint8_t> scratch(def.record_length);
      std::string memo;
      for (uint32_t p = from; p <= to; ++p) {
        if (key >= 0 && !taken[p]) continue;
        std::span<const uint8_t> r;
        const Status rs = src.read(p, scratch.data(), r);
        if (rs == kRecordNotFound && key < 0) continue;
        std::string why;
        if (!rs.ok())
          why = "cannot be read";
        else if (!sound.sound(r))
          why = record_problem(def, r);
        else if (with_memo && !src.read_memo(p, memo).ok())
          why = "cannot be read";
        if (!why.empty()) {
          found[part] = {p, why};
          return;
        }
      }
    };
    {
      std::vector<std::thread> helpers;
      for (size_t part = 1; part < parts; ++part) helpers.emplace_back(check_part, part);
      check_part(0);
      for (std::thread& t : helpers) t.join();
    }
    for (const auto& [p, why] : found)
      if (p != 0) {
        bad_pos = p, bad_why = why;
        return kInvalidDataFile;
      }
    // Pass 2.
    constexpr size_t kBlockRows = 512;
    const size_t blocks = (order.size() + kBlockRows - 1) / kBlockRows;
    if (!sink(header)) {
      sink_failed = true;
      return kOk;
    }
    sink_failed = !write_blocks_in_order(
        blocks,
        [&](size_t b, TextBuffer& t) {
          std::vector<uint8_t> scratch(def.record_length);
          std::string memo;
          const size_t from = b * kBlockRows, to = std::min(order.size(), from + kBlockRows);
          for (size_t i = from; i < to; ++i) {
            if (i + 8 < to) src.prefetch(order[i + 8]);
            std::span<const uint8_t> r;
            if (!src.read(order[i], scratch.data(), r).ok()) continue;  // a free slot (checked above)
            if (with_memo) src.read_memo(order[i], memo).ignore();
            t.end_at(rows.write(t.room(rows.max_row(memo.size())), r, memo));
          }
          wipe(scratch);
        },
        sink);
    return kOk;
  };
  const Status s = key < 0 ? f.with_records(run) : f.with_records(*def.keys[size_t(key)], run);
  if (bad_pos) {
    msg += std::string("cannot export ") + def.file_name + ": the record at position " + std::to_string(bad_pos) +
           (bad_why == "cannot be read" ? " " : ": ") + bad_why + "\n";
    msg += bad_why == "cannot be read"
               ? "run 'braxdata rebuild " + std::string(def.file_name) +
                     "': it sets unreadable records aside and keeps every other\n"
               : std::string("correct the field in the program, or run 'braxdata check ") + def.file_name +
                     "' to list every such record\n";
    return 1;
  }
  if (!s.ok()) {
    msg += std::string("cannot read ") + def.file_name + ": " + error_text(s.code()) + "\n";
    return 1;
  }
  return sink_failed ? 1 : 0;
}

int check_file(Store& store, const FileDef& def, std::string& msg) {
  File f(store, def);
  if (int rc = open_shared(store, f, msg)) return rc;
  std::vector<std::string> problems;
  const Status s = f.check(problems);
  if (s.ok() && problems.empty()) {
    msg += std::string(def.file_name) + ": " + count_of(f.records(), "record") + ", all keys agree\n";
    return 0;
  }
  msg += std::string(def.file_name) + " is damaged:\n";
  for (const std::string& p : problems) msg += "  " + p + "\n";
  msg += "run 'braxdata rebuild " + std::string(def.file_name) +
         "' to rebuild its keys (it keeps every readable record and sets unreadable ones aside)\n";
  return 1;
}

int rebuild_file(Store& store, const FileDef& def, std::string& msg) {
  File f(store, def);
  store.lockwait(2);
  Status s = f.open();
  store.lockwait(-1);
  if (s == kFileLocked) {
    msg += std::string(def.file_name) + " is open at another station; close the programs using it and try again\n";
    return 1;
  }
  if (!s.ok() && s != kKeysMustBeRebuilt) {
    msg += std::string("cannot open ") + def.file_name + ": " + error_and_detail(store) + "\n";
    return 1;
  }
  if (!f.build().ok()) {
    msg += std::string("cannot rebuild ") + def.file_name + ": " + error_and_detail(store) + "\n";
    return 1;
  }
  msg += std::string(def.file_name) + ": keys rebuilt over " + count_of(f.records(), "record") + "\n";
  if (f.set_aside() > 0)
    msg += std::to_string(f.set_aside()) + " unreadable record" + (f.set_aside() == 1 ? "" : "s") +
           " (or memos) set aside in " + f.set_aside_path() +
           ", their bytes kept by record position; every readable record was kept\n";
  return 0;
}

namespace {

std::string stem_of(const FileDef& def) { return std::filesystem::path(def.file_name).stem().string(); }

// Moves the files of `def` from directory `from` into `to`: memo and keys
// first, the data file last.
bool move_files_in(const FileDef& def, const std::string& from, const std::string& to, std::string& msg) {
  namespace fs = std::filesystem;
  const std::string base = stem_of(def);
  for (const char* ext : {".MEM", ".KEY", ".DAT"}) {
    std::error_code ec;
    const fs::path src = fs::path(from) / (base + ext);
    if (!fs::exists(src, ec)) continue;
    fs::rename(src, fs::path(to) / (base + ext), ec);
    if (ec) {
      msg += "cannot move " + base + ext + " into " + to + ": " + ec.message() + "\n";
      return false;
    }
  }
  return true;
}

void sync_directory(const std::string& dir) {
  if (const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

// Checks every data file found in `dir`; appends findings to `msg`.
// Returns the number of files checked, -1 when one is not sound.
int check_all(const Store& like, const std::string& dir, std::string& msg) {
  Store st(dir);
  st.set_owner_password(like.owner_password());
  st.kdf_iterations = like.kdf_iterations;
  int n = 0;
  bool bad = false;
  std::error_code ec;
  for (const FileDef* def : all_files()) {
    if (!std::filesystem::exists(st.path_of(def->file_name), ec)) continue;
    File f(st, *def);
    std::vector<std::string> problems;
    Status s = f.share();
    if (s.ok()) s = f.check(problems);
    if (!s.ok() || !problems.empty()) {
      msg += std::string(def->file_name) + ": " + (problems.empty() ? st.error() : problems.front()) + "\n";
      bad = true;
    }
    ++n;
  }
  return bad ? -1 : n;
}

}  // namespace

namespace {

// Makes the directories of `dir` that do not exist yet, each like a work
// directory: the data directory's group and mode 2770, so the backup is the
// shop's group's and nobody else may read the personal data in it. Existing
// directories are left as they are. false with errno set on failure.
bool make_shop_dirs(const std::string& dir, const std::string& data_dir) {
  namespace fs = std::filesystem;
  fs::path at;
  for (const fs::path& part : fs::path(dir)) {
    at /= part;
    if (part.empty() || part == "/" || part == "." || part == "..") continue;
    if (::mkdir(at.c_str(), 0700) == 0) {
      adopt_group(at.string(), data_dir);
      continue;
    }
    if (errno != EEXIST) return false;
  }
  return true;
}

}  // namespace

int backup_dir(Store& store, const std::string& dest, std::string& msg) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!make_shop_dirs(dest, store.dir().empty() ? "." : store.dir())) {
    msg += "cannot make the directory " + dest + ": " + std::strerror(errno) + "\n";
    return 1;
  }
  if (!fs::is_directory(dest, ec)) {
    msg += "cannot make the directory " + dest + ": a file of that name is in the way\n";
    return 1;
  }
  if (fs::equivalent(dest, store.dir().empty() ? "." : store.dir(), ec)) {
    msg += "the backup must go to another directory than the data\n";
    return 1;
  }
  sweep_work_dirs(dest);
  WorkDir work;
  if (!work.make(dest)) {
    msg += "cannot make a work directory in " + dest + ": " + std::strerror(errno) + "\n";
    return 1;
  }
  // Every data file opened as a station would and held with a reader's
  // lock, all at once: the copies are one state of the shop's data.
  std::vector<std::unique_ptr<File>> files;
  for (const FileDef* def : all_files()) {
    if (!fs::exists(store.path_of(def->file_name), ec)) continue;
    auto f = std::make_unique<File>(store, *def);
    store.lockwait(60);
    Status s = f->share();
    store.lockwait(-1);
    if (!s.ok() && s != kKeysMustBeRebuilt) {
      msg += std::string("cannot open ") + def->file_name + ": " + error_and_detail(store) + "\n";
      return 1;
    }
    files.push_back(std::move(f));
  }
  if (files.empty()) {
    msg += "no data files in " + store.dir() + "\n";
    return 1;
  }
  const auto frozen_at = std::chrono::steady_clock::now();
  for (auto& f : files)
    if (!f->freeze().ok()) {
      msg += std::string("cannot lock ") + f->def().file_name + ": " + error_and_detail(store) + "\n";
      return 1;
    }
  for (auto& f : files) {
    bool keys = false;
    if (!f->copy_to(work.path(), keys).ok()) {
      msg += std::string("cannot copy ") + f->def().file_name + " to " + dest + ": " + error_and_detail(store) + "\n";
      return 1;
    }
    if (!keys) msg += std::string("note: the keys of ") + f->def().file_name + " must be rebuilt; copied without them\n";
  }
  for (auto& f : files) f->close();  // stations go on
  const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - frozen_at).count();
  // Check the copies (keys that were not copied are built here).
  for (auto& f : files) {
    if (fs::exists(fs::path(work.path()) / (stem_of(f->def()) + ".KEY"), ec)) continue;
    Store st(work.path());
    st.set_owner_password(store.owner_password());
    st.kdf_iterations = store.kdf_iterations;
    std::string m;
    if (int rc = rebuild_file(st, f->def(), m)) {
      msg += m;
      return rc;
    }
  }
  std::string found;
  const int checked = check_all(store, work.path(), found);
  if (checked < 0) {
    msg += "the copy did not pass its check, the backup in " + dest + " was not changed:\n" + found;
    return 1;
  }
  for (auto& f : files)
    if (!move_files_in(f->def(), work.path(), dest, msg)) return 1;
  sync_directory(dest);
  char secs[32];
  std::snprintf(secs, sizeof secs, "%.1f", waited);
  msg += std::to_string(checked) + " data files backed up to " + dest + " and checked (changes at the stations waited " +
         secs + " s for the copy)\n";
  return 0;
}

int restore_dir(Store& store, const std::string& src, std::string& msg) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(src, ec)) {
    msg += src + " is not a directory\n";
    return 1;
  }
  std::string found;
  const int checked = check_all(store, src, found);
  if (checked <= 0) {
    msg += checked == 0 ? "no data files in " + src + "\n" : "the backup in " + src + " is not sound, nothing was restored:\n" + found;
    return 1;
  }
  // No station may have any of the files open: each is held alone until
  // its backup has replaced it.
  std::vector<std::unique_ptr<File>> held;
  std::vector<const FileDef*> defs;
  for (const FileDef* def : all_files()) {
    if (!fs::exists(fs::path(src) / def->file_name, ec)) continue;
    defs.push_back(def);
    if (!fs::exists(store.path_of(def->file_name), ec)) continue;
    auto f = std::make_unique<File>(store, *def);
    store.lockwait(2);
    const Status s = f->open();
    store.lockwait(-1);
    if (s == kFileLocked) {
      msg += std::string(def->file_name) + " is open at a station; stop every station and try again. Nothing was restored\n";
      return 1;
    }
    held.push_back(std::move(f));  // other errors: the file is replaced anyway
  }
  sweep_work_dirs(store.dir());
  WorkDir work;
  if (!work.make(store.dir())) {
    msg += "cannot make a work directory in " + store.dir() + ": " + std::strerror(errno) + "\n";
    return 1;
  }
  for (const FileDef* def : defs)
    for (const char* ext : {".DAT", ".KEY", ".MEM"}) {
      const fs::path from = fs::path(src) / (stem_of(*def) + ext);
      if (!fs::exists(from, ec)) continue;
      if (!copy_for_group(from.string(), (fs::path(work.path()) / from.filename()).string())) {
        msg += "cannot copy " + from.string() + ": " + std::strerror(errno) + ". Nothing was restored\n";
        return 1;
      }
    }
  for (const FileDef* def : defs) {
    // A key file from before stays out of the way of the restored data.
    fs::remove(fs::path(store.path_of(stem_of(*def) + ".KEY")), ec);
    if (!move_files_in(*def, work.path(), store.dir().empty() ? "." : store.dir(), msg)) return 1;
  }
  sync_directory(store.dir().empty() ? "." : store.dir());
  msg += std::to_string(defs.size()) + " data files restored from " + src + "\n";
  return 0;
}

int file_info(Store& store, const FileDef& def, std::string& out, std::string& msg) {
  File f(store, def);
  if (int rc = open_shared(store, f, msg)) return rc;
  out += std::string(def.file_name) + " (prefix " + def.prefix + ")\n";
  out += "records:       " + std::to_string(f.records()) + "\n";
  out += "record length: " + std::to_string(def.record_length) + " bytes\n";
  if (def.memo_size) out += std::string("memo:          ") + def.memo_name + ", " + std::to_string(def.memo_size) + " characters\n";
  if (def.enciphered) out += "enciphered under the owner password\n";
  out += "keys:\n";
  for (const KeyDef* k : def.keys) {
    out += "  " + key_label(def, *k) + " (";
    for (size_t i = 0; i < k->parts.size(); ++i) out += std::string(i ? ", " : "") + def.prefix + ":" + k->parts[i]->name;
    out += std::string(") ") + (k->unique ? "unique" : "duplicates") + (k->skip_blank ? ", blank values left out" : "") +
           "\n";
  }
  if (def.keys.empty()) out += "  none\n";
  return 0;
}

}  // namespace brax
