// CSV as the data tool reads and writes it: RFC 4180 (comma separated,
// fields with commas, quotes or line breaks in double quotes, quotes
// doubled), UTF-8 text, rows ended by LF or CRLF.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace brax::csv {

// Reads rows one at a time from a whole CSV text.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}
  // The next row's fields; false at the end. `error` is set (and false
  // returned) for a quote that is never closed or text after a closing quote.
  bool next(std::vector<std::string>& fields, std::string& error);
  // Line number (1-based) where the row last returned starts.
  size_t line() const { return row_line_; }

 private:
  std::string_view text_;
  size_t pos_ = 0;
  size_t line_ = 1;      // line of pos_
  size_t row_line_ = 0;  // line where the last row began
};

// Appends one field, quoted when it must be.
void append_field(std::string& out, std::string_view field);

}  // namespace brax::csv
