#include "tools/dataops.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <thread>
#include <unordered_map>

#include "record/catalogue.h"
#include "record/keycode.h"
#include "record/shared_dir.h"
#include "tools/csv.h"
#include "tools/fieldtext.h"

namespace brax {

namespace {

bool single_record_file(const FileDef& d) { return &d == &SET::DEF || &d == &INV::DEF; }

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

int import_csv(Store& store, const FileDef& def, std::string_view text, bool replace, std::string& msg) {
  if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // byte order mark
  csv::Reader reader(text);
  std::vector<std::string> row;
  std::string err;
  if (!reader.next(row, err)) {
    msg += err.empty() ? "the CSV is empty: the first line must name the columns\n" : "line 1: " + err + "\n";
    return 1;
  }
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
        msg += "line 1, column " + std::to_string(i + 1) + " (" + name + "): " + def.prefix + " has no field " + name +
               "\n";
        return 1;
      }
    }
    for (const Column& o : cols)
      if (o.name == name) {
        msg += "line 1, column " + std::to_string(i + 1) + " (" + name + "): the column appears twice\n";
        return 1;
      }
    cols.push_back(c);
  }

  // Every row becomes a record; the first bad one refuses the import.
  const size_t rl = def.record_length;
  std::vector<uint8_t> recs;
  std::vector<std::string> memos;
  std::vector<size_t> lines;
  Record r(def);
  std::string memo_text;
  while (reader.next(row, err) || !err.empty()) {
    if (!err.empty()) {
      msg += "line " + std::to_string(reader.line()) + ": " + err + "\n";
      return 1;
    }
    if (row.size() == 1 && row[0].empty() && cols.size() > 1) continue;  // a blank line
    if (row.size() != cols.size()) {
      msg += "line " + std::to_string(reader.line()) + ": " + std::to_string(row.size()) + " fields, the header names " +
             std::to_string(cols.size()) + "\n";
      return 1;
    }
    r.clear();
    for (size_t i = 0; i < cols.size(); ++i) {
      if (!cols[i].field) {
        if (!cp437_text(row[i], memo_text, err)) {
          msg += "line " + std::to_string(reader.line()) + ", column " + cols[i].name + ": " + err + "\n";
          return 1;
        }
        if (memo_text.size() > def.memo_size) {
          msg += "line " + std::to_string(reader.line()) + ", column " + cols[i].name + ": longer than " +
                 std::to_string(def.memo_size) + " characters\n";
          return 1;
        }
        r.memo() = memo_text;
        continue;
      }
      const std::string why = set_field_text(*cols[i].field, row[i], r);
      if (!why.empty()) {
        msg += "line " + std::to_string(reader.line()) + ", column " + cols[i].name + ": " + why + " (\"" + row[i] +
               "\")\n";
        return 1;
      }
    }
    recs.insert(recs.end(), r.bytes().begin(), r.bytes().end());
    memos.push_back(r.memo());
    lines.push_back(reader.line());
  }
  const size_t n = lines.size();
  if (single_record_file(def) && n > 1) {
    msg += std::string(def.file_name) + " holds a single record; the CSV has " + std::to_string(n) + " rows\n";
    return 1;
  }

  File f(store, def);
  if (int rc = open_alone(store, f, true, msg)) return rc;

  // Unique keys: no value twice among the rows, nor once more in the file.
  for (const KeyDef* k : def.keys) {
    if (!k->unique) continue;
    std::unordered_map<std::string, size_t> seen;  // value -> row index, or SIZE_MAX for the file
    seen.reserve(n + (replace ? 0 : f.records()));
    std::string v;
    if (!replace && !single_record_file(def)) {
      Status s = f.scan([&](uint32_t, std::span<const uint8_t> rec, const std::string&) {
        v.clear();
        if (encode_key(*k, rec, v)) seen.emplace(v, SIZE_MAX);
        return true;
      });
      if (!s.ok()) {
        msg += std::string("cannot read ") + def.file_name + ": " + error_and_detail(store) + "\n";
        return 1;
      }
    }
    for (size_t i = 0; i < n; ++i) {
      v.clear();
      if (!encode_key(*k, std::span<const uint8_t>(recs.data() + i * rl, rl), v)) continue;
      auto [it, fresh] = seen.emplace(v, i);
      if (fresh) continue;
      Record show(def);
      std::copy(recs.begin() + long(i * rl), recs.begin() + long((i + 1) * rl), show.bytes().begin());
      std::string value;
      for (const FieldDef* p : k->parts) {
        if (!value.empty()) value += ", ";
        append_field_text(value, *p, show);
      }
      msg += "line " + std::to_string(lines[i]) + ": the value \"" + value + "\" of the unique key " +
             key_label(def, *k) + " is " +
             (it->second == SIZE_MAX ? std::string("already in the file")
                                     : "also on line " + std::to_string(lines[it->second])) +
             "\n";
      return 1;
    }
  }

  if (single_record_file(def)) {
    if (n == 0) return 0;
    std::copy(recs.begin(), recs.end(), f.rec.bytes().begin());
    f.rec.memo() = memos[0];
    const Record want = f.rec;
    const Status got = f.get(1);
    f.rec = want;
    const Status s = got.ok() ? f.put() : f.add();
    if (!s.ok()) {
      msg += std::string("cannot write ") + def.file_name + ": " + error_and_detail(store) + "\n";
      return 1;
    }
    msg += "1 record written to " + std::string(def.file_name) + "\n";
    return 0;
  }

  if (!replace) {
    // The records go in first; the keys are built once this copy of them
    // is freed, so the two never take memory at the same time.
    Status s = f.append_all(recs, def.memo_size ? &memos : nullptr, false);
    std::vector<uint8_t>().swap(recs);
    std::vector<std::string>().swap(memos);
    if (s.ok()) s = f.build();
    if (!s.ok()) {
      msg += std::string("cannot write ") + def.file_name + ": " + error_and_detail(store) + "\n";
      return 1;
    }
    msg += std::to_string(n) + " records added to " + def.file_name + "\n";
    return 0;
  }

  // Replace: build the new file beside the old one, then move it in while
  // the old one is held alone, so a failure leaves the old file whole.
  std::string tmpl = store.path_of(".braxdata-XXXXXX");
  if (!::mkdtemp(tmpl.data())) {
    msg += "cannot make a work directory in " + store.dir() + "\n";
    return 1;
  }
  adopt_group(tmpl, store.dir());  // the new files are the shop's group's
  namespace fs = std::filesystem;
  auto cleanup = [&] {
    std::error_code ec;
    fs::remove_all(tmpl, ec);
  };
  {
    Store tmp(tmpl);
    tmp.set_owner_password(store.owner_password());
    tmp.kdf_iterations = store.kdf_iterations;
    File nf(tmp, def);
    Status s = nf.create();
    if (s.ok()) s = nf.open();
    if (s.ok()) s = nf.append_all(recs, def.memo_size ? &memos : nullptr, false);
    std::vector<uint8_t>().swap(recs);
    std::vector<std::string>().swap(memos);
    if (s.ok()) s = nf.build();
    if (!s.ok()) {
      msg += std::string("cannot write ") + def.file_name + ": " + error_and_detail(tmp) + "\n";
      cleanup();
      return 1;
    }
  }
  const std::string base = fs::path(def.file_name).stem().string();
  std::error_code ec;
  for (const char* ext : {".KEY", ".MEM", ".DAT"}) {
    const fs::path from = fs::path(tmpl) / (base + ext);
    if (!fs::exists(from)) continue;
    fs::rename(from, fs::path(store.path_of(base + ext)), ec);
    if (ec) {
      msg += "cannot move the new " + base + ext + " into place: " + ec.message() + "\n";
      cleanup();
      return 1;
    }
  }
  cleanup();
  msg += std::to_string(n) + " records now in " + def.file_name + "\n";
  return 0;
}

int export_csv(Store& store, const FileDef& def, std::string_view key_name, std::string& out, std::string& msg) {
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
  File f(store, def);
  if (int rc = open_shared(store, f, msg)) return rc;
  // Header: every field in record order (groups are not columns), the memo.
  std::vector<const FieldDef*> cols;
  for (const FieldDef* fd : def.fields)
    if (fd->type != FieldType::Group) cols.push_back(fd);
  for (size_t i = 0; i < cols.size(); ++i) {
    if (i) out.push_back(',');
    out += cols[i]->name;
  }
  if (def.memo_size) out += std::string(",") + def.memo_name;
  out.push_back('\n');

  std::vector<FieldFormat> formats;
  for (const FieldDef* c : cols) formats.emplace_back(*c);
  std::string field;
  auto emit = [&formats, &def](std::string& to, std::string& scratch, std::span<const uint8_t> rec,
                                const std::string& memo) {
    for (size_t i = 0; i < formats.size(); ++i) {
      if (i) to.push_back(',');
      append_csv_field(to, formats[i], rec);
    }
    if (def.memo_size) {
      to.push_back(',');
      scratch.clear();
      append_utf8_text(scratch, memo);
      csv::append_field(to, scratch);
    }
    to.push_back('\n');
  };
  Status s;
  if (key < 0) {
    s = f.scan([&](uint32_t, std::span<const uint8_t> rec, const std::string& memo) {
      emit(out, field, rec, memo);
      return true;
    });
  } else {
    // In the key's order, straight from the mapped file, written by two
    // threads each taking half of the rows.
    std::vector<uint32_t> order;
    s = f.key_order(*def.keys[size_t(key)], order);
    if (s.ok())
      s = f.with_records([&](const File::RecordSource& src) -> Status {
        Status bad = kOk;
        auto part = [&](size_t from, size_t to, std::string& text) {
          std::string scratch;
          std::vector<uint8_t> rec(def.record_length);
          text.reserve((to - from) * (formats.size() * 3 + 16));
          for (size_t i = from; i < to; ++i) {
            const std::span<const uint8_t> r = src.get(order[i], rec.data());
            if (r.empty()) {
              bad = kKeysMustBeRebuilt;  // a key entry without its record
              return;
            }
            emit(text, scratch, r, def.memo_size ? src.memo(order[i]) : std::string());
          }
        };
        const size_t half = order.size() / 2;
        std::string second;
        std::thread helper(part, half, order.size(), std::ref(second));
        part(0, half, out);
        helper.join();
        out += second;
        return bad;
      });
  }
  if (!s.ok()) {
    msg += std::string("cannot read ") + def.file_name + ": " + error_text(s.code()) + "\n";
    return 1;
  }
  return 0;
}

int check_file(Store& store, const FileDef& def, std::string& msg) {
  File f(store, def);
  if (int rc = open_shared(store, f, msg)) return rc;
  std::vector<std::string> problems;
  const Status s = f.check(problems);
  if (s.ok() && problems.empty()) {
    msg += std::string(def.file_name) + ": " + std::to_string(f.records()) + " records, all keys agree\n";
    return 0;
  }
  msg += std::string(def.file_name) + " is damaged:\n";
  for (const std::string& p : problems) msg += "  " + p + "\n";
  msg += "run 'braxdata rebuild " + std::string(def.file_name) + "' to rebuild its keys\n";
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
  msg += std::string(def.file_name) + ": keys rebuilt over " + std::to_string(f.records()) + " records\n";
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
