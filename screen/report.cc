#include "screen/report.h"

#include <fcntl.h>
#include <spawn.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>
#include <utility>

#include "record/field.h"
#include "record/shared_dir.h"
#include "screen/cell.h"

namespace brax {

// ---- Number templates and fields ------------------------------------------

std::optional<Picture> number_template(std::string_view t) {
  if (t.empty()) return std::nullopt;
  Picture p;
  p.kind = Picture::Kind::Number;
  p.width = int(t.size());
  size_t i = 0;
  if (t[0] == '-') {
    p.sign = true;
    i = 1;
  }
  bool point = false;
  int digits = 0;
  for (; i < t.size(); ++i) {
    const char c = t[i];
    if (c == '#') {
      ++digits;
      if (point) ++p.places;
    } else if (c == ',' && !point) {
      p.thousands = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return std::nullopt;
    }
  }
  if (digits == 0 || (point && p.places == 0)) return std::nullopt;
  return p;
}

namespace {

// `v`, held with `from` decimal places, in units of 10^-`to`: rounded half
// away from zero when places are dropped.
int64_t rescaled(int64_t v, int from, int to) {
  if (from < 0 || from == to) return v;
  for (; from < to; ++from) v *= 10;
  int64_t div = 1;
  for (; from > to; --from) div *= 10;
  if (div == 1) return v;
  const int64_t q = v / div, r = v % div;
  if (2 * (r < 0 ? -r : r) >= div) return v < 0 ? q - 1 : q + 1;
  return q;
}

Picture picture_of(std::string_view text) {
  if (!text.empty() && (text[0] == '#' || text[0] == '-')) {
    auto p = number_template(text);
    assert(p && "bad number template");
    return p ? *p : Picture{};
  }
  return Picture::of(text);
}

// UTF-8 text to code page 437, control characters (CR, LF, FF) kept.
std::string section_bytes(std::string_view utf8) {
  std::string out;
  size_t i = 0;
  while (i < utf8.size()) {
    size_t j = i;
    while (j < utf8.size() && uint8_t(utf8[j]) >= 0x20) ++j;
    out += cp437_from_utf8(utf8.substr(i, j - i));
    while (j < utf8.size() && uint8_t(utf8[j]) < 0x20) out.push_back(utf8[j++]);
    i = j;
  }
  return out;
}

}  // namespace

ReportField copy_field(int line, int col, int width, Var var) {
  ReportField f;
  f.kind = ReportField::Kind::Copy;
  f.line = line;
  f.col = col;
  f.width = width;
  f.var = std::move(var);
  return f;
}

ReportField picture_field(int line, int col, std::string_view picture, Var var) {
  ReportField f;
  f.kind = ReportField::Kind::Picture;
  f.line = line;
  f.col = col;
  f.picture = picture_of(picture);
  f.width = f.picture.width;
  f.var = std::move(var);
  return f;
}

ReportField picture_field(int line, int col, std::string_view picture, Var var, int held_places) {
  ReportField f = picture_field(line, col, picture, std::move(var));
  f.held_places = held_places;
  return f;
}

ReportField slot_field(int line, int col, int width, std::string name) {
  ReportField f;
  f.kind = ReportField::Kind::Slot;
  f.line = line;
  f.col = col;
  f.width = width;
  f.slot = std::move(name);
  return f;
}

ReportField slot_field(int line, int col, std::string_view picture, std::string name) {
  ReportField f = slot_field(line, col, 0, std::move(name));
  f.picture = picture_of(picture);
  f.width = f.picture.width;
  return f;
}

std::string columns(std::initializer_list<std::pair<int, std::string_view>> pieces) {
  std::string out;
  int width = 0;  // characters in `out`
  for (const auto& [col, text] : pieces) {
    if (col - 1 > width) {
      out.append(size_t(col - 1 - width), ' ');
      width = col - 1;
    }
    out += text;
    for (char c : text) width += (uint8_t(c) & 0xC0) != 0x80;  // UTF-8 lead bytes
  }
  return out;
}

// ---- Sections ----------------------------------------------------------------

namespace {
// Where the columns of the line starting at `start` count from: after the
// carriage returns that open a line of text ("\rTOTAL"); a line that is
// only its line end ("\r\n") takes fields before it.
size_t first_column(const std::string& text, size_t start) {
  size_t p = start;
  while (p < text.size() && text[p] == '\r') ++p;
  return p < text.size() && uint8_t(text[p]) >= 0x20 ? p : start;
}
}  // namespace

Section::Section(std::string_view utf8_text, std::vector<ReportField> fields)
    : text_(section_bytes(utf8_text)), fields_(std::move(fields)) {
  // Room for every field: a line shorter than a field's end gets blanks
  // before its line end.
  for (const ReportField& f : fields_) {
    assert(f.line >= 1 && f.col >= 1 && f.width >= 0);
    size_t start = 0;
    int l = 1;
    for (; l < f.line; ++l) {
      const size_t lf = text_.find('\n', start);
      if (lf == std::string::npos) break;
      start = lf + 1;
    }
    assert(l == f.line && "a field below the section's last line");
    if (l != f.line) continue;
    start = first_column(text_, start);
    size_t end = start;
    while (end < text_.size() && uint8_t(text_[end]) >= 0x20) ++end;
    const size_t need = start + size_t(f.col - 1 + f.width);
    if (need > end) text_.insert(end, need - end, ' ');
  }
  for (const ReportField& f : fields_) {
    size_t start = 0;
    for (int l = 1; l < f.line; ++l) {
      const size_t lf = text_.find('\n', start);
      if (lf == std::string::npos) break;
      start = lf + 1;
    }
    start = first_column(text_, start);
    offsets_.push_back(start + size_t(f.col - 1));
  }
  for (char c : text_) line_feeds_ += c == '\n';
}

// ---- Destinations --------------------------------------------------------------

namespace {

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = char(c - 32);
  return out;
}

std::string setting(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  if (v == nullptr || *v == '\0') return fallback;
  return v;
}

}  // namespace

Target resolve_device(std::string_view device, const std::string& dir, bool standard_printer) {
  Target t;
  std::string_view d = rtrim(device);
  while (!d.empty() && d.front() == ' ') d.remove_prefix(1);
  if (!d.empty() && d.front() == '+') {
    t.append = true;
    d.remove_prefix(1);
  }
  std::string name = upper(d);
  if (!name.empty() && name.back() == ':') name.pop_back();
  std::string where;
  if (standard_printer || name.empty() || name == "PRN") {
    t.name = standard_printer || name.empty() ? "PRN" : std::string(d);
    where = setting("BRAXEN_PRN", "|lp -o raw");
    t.kind = Target::Kind::Device;
  } else if (name.size() == 4 && name.compare(0, 3, "LPT") == 0 && name[3] >= '1' && name[3] <= '4') {
    t.name = name;
    const std::string var = "BRAXEN_" + name;
    const std::string def = "/dev/lp" + std::string(1, char(name[3] - 1));
    where = setting(var.c_str(), def.c_str());
    t.kind = Target::Kind::Device;
  } else {
    t.name = std::string(d);
    t.where = dir.empty() ? std::string(d) : dir + "/" + std::string(d);
    t.kind = Target::Kind::File;
    return t;
  }
  if (!where.empty() && where.front() == '|') {
    t.kind = Target::Kind::Command;
    where.erase(0, 1);
    while (!where.empty() && where.front() == ' ') where.erase(0, 1);
  }
  t.where = where;
  return t;
}

class Destination {
 public:
  explicit Destination(Target t) : target(std::move(t)) {}
  ~Destination() {
    std::string ignored;
    finish(ignored).ignore();
    if (out_ >= 0) ::close(out_);
  }
  Destination(const Destination&) = delete;
  Destination& operator=(const Destination&) = delete;

  Target target;

  // A report file of an earlier run that is large (a run of notices is
  // tens of megabytes) is taken off its name and closed on another thread,
  // where the kernel frees its pages, so the new run does not wait for
  // that as it would for O_TRUNC. Only a regular file of one name; else,
  // or when anything fails, O_TRUNC empties it as before.
  static void let_go_of_old(const std::string& path) {
    const int old = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (old < 0) return;
    struct stat st, named;
    if (::fstat(old, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < (off_t(1) << 20) || st.st_nlink != 1 ||
        ::lstat(path.c_str(), &named) != 0 || named.st_ino != st.st_ino || named.st_dev != st.st_dev ||
        ::unlink(path.c_str()) != 0) {
      ::close(old);
      return;
    }
    try {
      std::thread([old] { ::close(old); }).detach();
    } catch (const std::system_error&) {
      ::close(old);
    }
  }

  Status open(std::string& detail) {
    switch (target.kind) {
      case Target::Kind::File:
        if (!target.append) let_go_of_old(target.where);
        [[fallthrough]];
      case Target::Kind::Device: {
        int flags = O_WRONLY | O_CLOEXEC | O_NOCTTY;
        bool create = true;
        // TEXT and EXIT lie in the shared data directory: a symbolic link
        // planted there must not have a report overwrite another file.
        if (target.kind == Target::Kind::File)
          flags |= O_NOFOLLOW | (target.append ? O_APPEND : O_TRUNC);
        else if (target.where.rfind("/dev/", 0) != 0)
          flags |= O_APPEND;  // a plain file standing in for a printer
        else
          create = false;
        // Files made here are the group's, like the data files.
        fd_ = create ? open_station_file(target.where, flags) : ::open(target.where.c_str(), flags);
        if (fd_ < 0 && errno == ELOOP && target.kind == Target::Kind::File) {
          detail = target.name + " IS A LINK TO ANOTHER FILE - NOT WRITTEN";
          return kAccessDenied;
        }
        if (fd_ < 0) {
          const int e = errno;
          const Status s = failed(e, detail);
          if (const std::string why = access_advice_brief(target.where, e); !why.empty()) detail += " (" + why + ")";
          return s;
        }
        return kOk;
      }
      case Target::Kind::Command:
        if (target.where.empty()) {
          detail = "NO PRINT COMMAND";
          return kInvalidFilename;
        }
        return start_command(detail);
    }
    return kOk;
  }

  // A report file (TEXT) collects the bytes and is written a block at a
  // time: a listing of 100,000 lines is a few hundred writes, not one per
  // line, and a failure shows at the write that meets it, at the latest
  // when the report closes. A printer or print command gets each section
  // as it is printed, so a printer that fails stops the run at once.
  Status write(std::string_view bytes, std::string& detail) {
    if (fd_ < 0) return kFileNotOpen;
    pending_.append(bytes);
    return appended(detail);
  }

  // A section is filled in place at the end of the bytes not yet written
  // (no copy of it on the way), then appended() says it is there.
  bool writable() const { return fd_ >= 0; }
  std::string& pending() { return pending_; }
  Status appended(std::string& detail) {
    if (target.kind == Target::Kind::File && pending_.size() < kBlock) return kOk;
    return flush(detail);
  }

  // Writes what was collected.
  Status flush(std::string& detail) {
    // The block's room is kept for the one after it, so a long report
    // does not ask the heap for a new block (and hand it back) each time.
    std::string block = std::exchange(pending_, std::move(spare_));
    pending_.clear();
    struct Recycle {
      std::string& block;
      std::string& spare;
      ~Recycle() {
        block.clear();
        if (block.capacity() > spare.capacity()) spare.swap(block);
      }
    } recycle{block, spare_};
    if (block.empty() || fd_ < 0) return kOk;
    std::string_view bytes = block;
    // A print command that ended early must not end the program.
    struct sigaction ign {}, old {};
    const bool to_command = child_ > 0;
    if (to_command) {
      ign.sa_handler = SIG_IGN;
      ::sigaction(SIGPIPE, &ign, &old);
    }
    Status result = kOk;
    while (!bytes.empty()) {
      const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        const int e = errno;
        if (to_command && e == EPIPE) {
          // The command stopped reading: its exit status and what it said
          // tell why.
          result = finish(detail);
          if (result.ok()) result = failed(e, detail);
        } else {
          result = failed(e, detail);
        }
        break;
      }
      bytes.remove_prefix(size_t(n));
    }
    if (to_command) ::sigaction(SIGPIPE, &old, nullptr);
    return result;
  }

  // Closes the destination; a print command is waited for and its exit
  // status checked.
  Status finish(std::string& detail) {
    Status result = flush(detail);
    if (fd_ >= 0) {
      const int r = ::close(fd_);
      fd_ = -1;
      if (r != 0 && result.ok()) result = failed(errno, detail);
    }
    if (child_ > 0) {
      int st = 0;
      pid_t r;
      while ((r = ::waitpid(child_, &st, 0)) < 0 && errno == EINTR) {
      }
      child_ = -1;
      const std::string said = command_output();
      if (r < 0) return failed(errno, detail);
      if (!WIFEXITED(st) || WEXITSTATUS(st) != 0) {
        detail = WIFEXITED(st) ? "PRINT COMMAND FAILED (EXIT STATUS " + std::to_string(WEXITSTATUS(st)) + ")"
                               : "PRINT COMMAND FAILED";
        if (!said.empty()) detail += ": " + said;
        return kIoError;
      }
    }
    return result;
  }

  bool is_command() const { return target.kind == Target::Kind::Command; }

 private:
  Status failed(int e, std::string& detail) {
    const Err err = errno_to_err(e);
    detail = error_text(err) + " - " + std::strerror(e);
    return err;
  }

  // Starts the print command under the shell with the report's bytes on
  // its standard input. What it writes (an "lp: not found", the print
  // queue's "request id is ...") goes to a file of its own, never to the
  // terminal the program draws on; a failure's notice quotes it.
  Status start_command(std::string& detail) {
    int in[2];
    if (::pipe2(in, O_CLOEXEC) != 0) return failed(errno, detail);
    char name[] = "/tmp/braxen-print-XXXXXX";
    out_ = ::mkostemp(name, O_CLOEXEC);
    if (out_ < 0) {
      const int e = errno;
      ::close(in[0]);
      ::close(in[1]);
      return failed(e, detail);
    }
    ::unlink(name);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out_, 1);
    posix_spawn_file_actions_adddup2(&actions, out_, 2);
    const char* argv[] = {"sh", "-c", target.where.c_str(), nullptr};
    pid_t pid = -1;
    const int e = ::posix_spawn(&pid, "/bin/sh", &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    if (e != 0) {
      ::close(in[1]);
      return failed(e, detail);
    }
    child_ = pid;
    fd_ = in[1];
    return kOk;
  }

  // What the command wrote, on one line and cut short, for the notice.
  std::string command_output() {
    if (out_ < 0) return "";
    std::string text;
    char buf[512];
    const ssize_t n = ::pread(out_, buf, sizeof buf, 0);
    ::close(out_);
    out_ = -1;
    for (ssize_t i = 0; i < n; ++i) {
      const char c = buf[i];
      if (c == '\n' || c == '\r' || c == '\t') {
        if (!text.empty() && text.back() != ' ') text.push_back(' ');
      } else if (uint8_t(c) >= 0x20 && c != 0x7F) {
        text.push_back(c);
      }
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    if (text.size() > 200) text.resize(200);
    return text;
  }

  static constexpr size_t kBlock = size_t(64) << 10;  // bytes collected before a write
  std::string pending_;  // bytes not yet written
  std::string spare_;    // room of the last block written, for the next
  int fd_ = -1;      // file, device, or the pipe to the print command
  pid_t child_ = -1;  // the print command, while it runs
  int out_ = -1;     // where the print command's output went
};

namespace {
std::string describe(const Target& t, const std::string& detail) {
  const std::string where = t.kind == Target::Kind::Command ? "|" + t.where : t.where;
  return t.name + (where == t.name ? "" : " (" + where + ")") + ": " + detail;
}
}  // namespace

std::string end_printing(Globals& g) {
  if (auto held = std::move(g.printing.held)) {
    std::string detail;
    if (Status s = held->finish(detail); !s.ok() && g.printing.failure.empty())
      g.printing.failure = describe(held->target, detail);
  }
  return std::exchange(g.printing.failure, std::string());
}

// ---- The report engine -----------------------------------------------------------

Report::Report(Globals& g, ReportLayout layout) : g_(g), layout_(std::move(layout)) {}

Report::~Report() {
  if (dest_ && dest_->is_command() && !g_.printing.held) g_.printing.held = std::move(dest_);
}

void Report::fail(Status s, const std::string& detail) {
  if (status_.ok()) {
    status_ = s;
    failure_ = dest_ ? describe(dest_->target, detail) : detail;
    if (g_.printing.failure.empty()) g_.printing.failure = failure_;
  }
  dest_.reset();
}

Status Report::open() {
  if (open_) close().ignore();
  Target t = resolve_device(g_.ReportDevice, g_.printing.dir, layout_.standard_printer);
  // A print command left open by the report before: an appending report of
  // the same destination goes on in the same job; anything else ends it.
  if (auto held = std::move(g_.printing.held)) {
    if (t.append && held->target.kind == t.kind && held->target.where == t.where) {
      dest_ = std::move(held);
    } else {
      std::string detail;
      if (Status s = held->finish(detail); !s.ok() && g_.printing.failure.empty())
        g_.printing.failure = describe(held->target, detail);
    }
  }
  status_ = kOk;
  failure_.clear();
  stopped_ = false;
  if (!dest_) {
    auto d = std::make_shared<Destination>(t);
    std::string detail;
    if (Status s = d->open(detail); !s.ok()) {
      dest_ = std::move(d);
      fail(s, detail);
    } else {
      dest_ = std::move(d);
    }
  }
  open_ = true;
  g_.ReportLine = 1;
  g_.ReportPage = 0;
  start_page();
  return status_;
}

std::string Report::filled(const Section& s) const {
  std::string out;
  fill(s, out);
  return out;
}

void Report::fill(const Section& s, std::string& out) const {
  out.clear();
  append_filled(s, out);
}

void Report::append_filled(const Section& s, std::string& out) const {
  const size_t base = out.size();
  out.append(s.text());
  const auto& fields = s.fields();
  std::string formatted;
  for (size_t i = 0; i < fields.size(); ++i) {
    const ReportField& f = fields[i];
    std::string_view v;
    bool number = false;  // a number through a number picture: `value`
    int64_t value = 0;
    switch (f.kind) {
      case ReportField::Kind::Copy:
        v = f.var.view(scratch_);  // cut or padded to the width where it is written
        break;
      case ReportField::Kind::Picture:
        if (f.var.is_text()) {
          v = formatted = f.picture.format_text(f.var.view(scratch_));
        } else {
          value = rescaled(f.var.number(), f.held_places, f.picture.places);
          number = f.picture.kind == Picture::Kind::Number;
          v = formatted = f.picture.format(value);
        }
        break;
      case ReportField::Kind::Slot: {
        auto it = slots_.find(f.slot);
        if (it == slots_.end()) {
          v = {};  // blanks
        } else if (f.picture.kind != Picture::Kind::None) {
          if (it->second.is_number) {
            value = it->second.number;
            number = f.picture.kind == Picture::Kind::Number;
            v = formatted = f.picture.format(value);
          } else {
            v = formatted = f.picture.format_text(it->second.text);
          }
        } else {
          v = it->second.text;
        }
        break;
      }
    }
    const size_t at = base + s.offsets()[i];
    if (number && int(v.size()) == f.width && v.find_first_not_of('#') == std::string::npos) {
      // Too large for the template: the number widens to the left over
      // what stands before it, never printed as "#####".
      Picture wide = f.picture;
      wide.width = 31;
      std::string all = wide.format(value);
      all.erase(0, all.find_first_not_of(' '));
      size_t line_start = at == base ? std::string::npos : out.rfind('\n', at - 1);
      line_start = line_start == std::string::npos || line_start < base ? base : line_start + 1;
      while (line_start < at && out[line_start] == '\r') ++line_start;
      const size_t end = at + size_t(f.width);
      const size_t start = end - std::min(all.size(), end - line_start);
      if (all.size() <= end - start) {
        out.replace(start, end - start, std::string(end - start - all.size(), ' ') + all);
        continue;
      }
      out.replace(start, end - start, all);  // wider than its line: runs on to the right
      continue;
    }
    // The span is `width` bytes of the text: overwritten in place, the
    // value cut or padded with blanks.
    const size_t width = size_t(std::max(f.width, 0));
    const size_t n = std::min(v.size(), width);
    std::copy_n(v.data(), n, out.begin() + long(at));
    std::fill_n(out.begin() + long(at + n), width - n, ' ');
  }
}

void Report::emit(const Section& s) {
  if (!dest_) return;
  std::string detail;
  Status st = kFileNotOpen;
  if (dest_->writable()) {
    append_filled(s, dest_->pending());
    st = dest_->appended(detail);
  }
  if (!st.ok()) fail(st, detail);
}

void Report::start_page() {
  ++g_.ReportPage;
  g_.ReportLine = 1;
  if (layout_.header) {
    emit(*layout_.header);
    g_.ReportLine = int16_t(layout_.header->line_feeds() + 1);
  }
  body_ = 0;
}

void Report::end_page() {
  const int pad = std::max(layout_.page_length - body_, 0);
  if (dest_) {
    std::string detail;
    if (Status st = dest_->write("\r" + std::string(size_t(pad), '\n'), detail); !st.ok()) fail(st, detail);
  }
  g_.ReportLine = int16_t(g_.ReportLine + pad);
  if (layout_.footer) {
    emit(*layout_.footer);
    g_.ReportLine = int16_t(g_.ReportLine + layout_.footer->line_feeds());
  }
}

Status Report::print(const Section& s) {
  if (!open_) open().ignore();
  if (stopped_) return status_;
  const int n = s.line_feeds();
  if (layout_.page_length > 0 && n + body_ > layout_.page_length) {
    if (body_ <= layout_.page_length) end_page();
    start_page();
  }
  emit(s);
  g_.ReportLine = int16_t(g_.ReportLine + n);
  body_ += n;
  if (after_print) after_print();
  return status_;
}

void Report::new_page() {
  if (!open_) open().ignore();
  if (stopped_) return;
  g_.ReportLine = 0;
  if (layout_.footer) {
    emit(*layout_.footer);
    g_.ReportLine = int16_t(g_.ReportLine + layout_.footer->line_feeds());
  }
  start_page();
}

Status Report::close() {
  if (!open_) return status_;
  if (layout_.footer) end_page();
  open_ = false;
  if (dest_) {
    if (dest_->is_command()) {
      // Kept open for a report that appends to it (end_printing ends it).
      std::string detail;
      if (auto held = std::move(g_.printing.held)) {
        if (Status s = held->finish(detail); !s.ok() && g_.printing.failure.empty())
          g_.printing.failure = describe(held->target, detail);
      }
      g_.printing.held = std::move(dest_);
    } else {
      std::string detail;
      if (Status s = dest_->finish(detail); !s.ok()) fail(s, detail);
      dest_.reset();
    }
  }
  return status_;
}

void Report::set(const std::string& slot, std::string_view text) {
  SlotValue& v = slots_[slot];
  v.is_number = false;
  v.text = std::string(text);
}

void Report::set(const std::string& slot, int64_t number) {
  SlotValue& v = slots_[slot];
  v.is_number = true;
  v.number = number;
  v.text = std::to_string(number);
}

}  // namespace brax
