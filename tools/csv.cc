/*
 * Reads CSV rows from a read callback, writes quoted fields, and renders raw bytes printably. The
 * Reader works in two steps. fill_row first makes sure the whole row is buffered, using a
 * quote-aware scan and reading 1 MiB pieces. next then splits that row into fields. Both work on
 * buf_, the text_ view of it, and the pos_ and line_ counters, so fill_row must run before each
 * row is parsed.
 */
#include "tools/csv.h"

namespace brax::csv {

// Reading a stream: makes sure text_ holds the whole row that starts at
// pos_ (up to its unquoted line feed), reading more as needed.
bool Reader::fill_row(std::string& error) {
  if (at_end_) return true;
  // The scan restarts at the row's start with a fresh state on every call.
  scan_ = pos_;
  scan_state_ = 0;  // 0 field start, 1 plain field, 2 quoted field, 3 after a closing quote
  for (;;) {
    for (; scan_ < text_.size(); ++scan_) {
      const char c = text_[scan_];
      switch (scan_state_) {
        case 0:
        case 1:
        case 3:
          if (c == '\n') return true;
          if (c == ',') scan_state_ = 0;
          else if (c == '"' && scan_state_ != 1) scan_state_ = 2;
          else scan_state_ = 1;
          break;
        case 2:
          if (c == '"') scan_state_ = 3;
          break;
      }
    }
    // Consumed text is dropped before growing the buffer, and scan_ shifts by the same amount, so
    // scanning resumes where it stopped.
    buf_.erase(0, pos_);
    scan_ -= pos_;
    pos_ = 0;
    const size_t have = buf_.size();
    constexpr size_t kPiece = size_t(1) << 20;
    buf_.resize(have + kPiece);
    const long n = read_(buf_.data() + have, kPiece);
    buf_.resize(have + size_t(n > 0 ? n : 0));
    // The view must be pointed at buf_ again because the resize may have moved its storage.
    text_ = buf_;
    if (n < 0) {
      error = "the CSV cannot be read";
      return false;
    }
    // At the end of input, a last row without a line feed is still handed to next.
    if (n == 0) {
      at_end_ = true;
      return true;
    }
  }
}

bool Reader::next(std::vector<std::string>& fields, std::string& error) {
  fields.clear();
  error.clear();
  if (!fill_row(error)) return false;
  // Returning false with an empty error means the input is used up.
  if (pos_ >= text_.size()) return false;
  // The row's first line is kept because quoted fields can span several lines.
  row_line_ = line_;
  std::string field;
  for (;;) {
    field.clear();
    if (pos_ < text_.size() && text_[pos_] == '"') {
      ++pos_;
      for (;;) {
        const size_t q = text_.find('"', pos_);
        // This can only happen at the end of input, since fill_row reads on while a quote is open.
        if (q == std::string_view::npos) {
          error = "a quoted field is never closed";
          return false;
        }
        for (size_t i = pos_; i < q; ++i)
          if (text_[i] == '\n') ++line_;
        field.append(text_.substr(pos_, q - pos_));
        pos_ = q + 1;
        // A doubled quote becomes one, so "a""b" gives a"b.
        if (pos_ < text_.size() && text_[pos_] == '"') {
          field.push_back('"');
          ++pos_;
          continue;
        }
        break;
      }
      if (pos_ < text_.size() && text_[pos_] != ',' && text_[pos_] != '\n' && text_[pos_] != '\r') {
        error = "text after a closing quote";
        return false;
      }
    } else {
      const size_t end = text_.find_first_of(",\n", pos_);
      const size_t stop = end == std::string_view::npos ? text_.size() : end;
      std::string_view v = text_.substr(pos_, stop - pos_);
      // A carriage return is dropped only when it ends the line. One before a comma stays in the
      // field.
      if (!v.empty() && v.back() == '\r' && (end == std::string_view::npos || text_[end] == '\n')) v.remove_suffix(1);
      field.assign(v);
      pos_ = stop;
    }
    fields.push_back(field);
    if (pos_ >= text_.size()) return true;
    if (text_[pos_] == '\r') ++pos_;
    if (pos_ >= text_.size()) return true;
    if (text_[pos_] == '\n') {
      ++pos_;
      ++line_;
      return true;
    }
    ++pos_;  // the comma
  }
}

void append_field(std::string& out, std::string_view f) {
  // Fields without a comma, quote, CR or LF are written bare. Others are quoted with inner quotes
  // doubled, so say "x" becomes "say ""x""".
  if (f.find_first_of(",\"\r\n") == std::string_view::npos) {
    out.append(f);
    return;
  }
  out.push_back('"');
  for (char c : f) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
}

// Control bytes and DEL become \xHH. Plain ASCII is kept, and well-formed UTF-8 is kept except for
// the C1 controls.
std::string visible(std::string_view b) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  auto hex = [&](unsigned char c) { out += "\\x", out += digits[c >> 4], out += digits[c & 15]; };
  for (size_t i = 0; i < b.size();) {
    const auto c = static_cast<unsigned char>(b[i]);
    if (c < 0x20 || c == 0x7F) {
      hex(c), ++i;
      continue;
    }
    if (c < 0x80) {
      out += char(c), ++i;
      continue;
    }
    // A whole UTF-8 sequence outside the C1 controls is kept as it is.
    const size_t n = c >= 0xF0 && c < 0xF5 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
    bool whole = n > 0 && i + n <= b.size() && !(n == 4 && c >= 0xF5);
    // Each following byte must be a continuation byte of the form 10xxxxxx.
    for (size_t k = 1; whole && k < n; ++k) whole = (static_cast<unsigned char>(b[i + k]) & 0xC0) == 0x80;
    // For C2 85, both bytes end up escaped as \xC2\x85, since 0x85 alone has no length.
    if (whole && n == 2 && c == 0xC2 && static_cast<unsigned char>(b[i + 1]) < 0xA0) whole = false;  // C1
    if (!whole) {
      hex(c), ++i;
      continue;
    }
    out.append(b.substr(i, n));
    i += n;
  }
  return out;
}

}  // namespace brax::csv
