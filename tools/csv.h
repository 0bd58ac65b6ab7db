// CSV as the data tool reads and writes it: RFC 4180 (comma separated,
// fields with commas, quotes or line breaks in double quotes, quotes
// doubled), UTF-8 text, rows ended by LF or CRLF.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace brax::csv {

// `bytes` from a CSV made safe to quote in a message for the terminal:
// control characters (C0, DEL, and C1 as UTF-8 or as a lone byte) and bytes
// that are not UTF-8 are shown as \xNN; anything else is kept.
std::string visible(std::string_view bytes);

// Reads rows one at a time, from a whole CSV text or from a stream read a
// piece at a time (only the rows not yet returned are kept in memory).
class Reader {
 public:
  // `read(buf, n)` fills up to n bytes and returns how many; 0 at the end,
  // -1 on a read error.
  using ReadFn = std::function<long(char* buf, size_t n)>;

  explicit Reader(std::string_view text) : text_(text), at_end_(true) {}
  explicit Reader(ReadFn read) : read_(std::move(read)) {}
  // The next row's fields; false at the end. `error` is set (and false
  // returned) for a quote that is never closed, text after a closing quote
  // or a failed read.
  bool next(std::vector<std::string>& fields, std::string& error);
  // Line number (1-based) where the row last returned starts.
  size_t line() const { return row_line_; }

 private:
  bool fill_row(std::string& error);

  ReadFn read_;          // the stream, when reading one
  std::string buf_;      // stream: bytes read and not yet consumed
  std::string_view text_;
  bool at_end_ = false;  // nothing more to read beyond text_
  size_t scan_ = 0;      // stream: bytes of text_ after pos_ known to hold no row end
  int scan_state_ = 0;   // the row-end scanner's state at scan_
  size_t pos_ = 0;
  size_t line_ = 1;      // line of pos_
  size_t row_line_ = 0;  // line where the last row began
};

// Appends one field, quoted when it must be.
void append_field(std::string& out, std::string_view field);

}  // namespace brax::csv
