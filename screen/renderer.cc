#include "screen/renderer.h"

namespace brax {

namespace {
// PC colour order to ANSI colour numbers.
constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void append_num(std::string& out, int n) { out += std::to_string(n); }

// Changed blanks in a row from which erasing (ECH) beats sending them.
constexpr int kEraseRun = 8;

// SGR parameter for a foreground colour 0-15.
int fg_param(int fg) { return (fg & 8 ? 90 : 30) + kAnsi[fg & 7]; }
int bg_param(int bg) { return (bg & 8 ? 100 : 40) + kAnsi[bg & 7]; }
}  // namespace

std::string Renderer::sgr(Attr a) const {
  std::string s = "\x1b[0;";
  append_num(s, fg_param(fg_of(a)));
  s += ';';
  const int bg = bg_of(a) | (!opt_.blink && blink_of(a) ? 8 : 0);
  append_num(s, bg_param(bg));
  if (opt_.blink && blink_of(a)) s += ";5";
  s += 'm';
  return s;
}

void Renderer::set_attr(Attr a, std::string& out) {
  const int fg = fg_of(a);
  const int bg = bg_of(a) | (!opt_.blink && blink_of(a) ? 8 : 0);
  const int blink = opt_.blink && blink_of(a) ? 1 : 0;
  std::string params;
  auto add = [&](int p) {
    if (!params.empty()) params += ';';
    append_num(params, p);
  };
  if (fg != fg_) add(fg_param(fg));
  if (bg != bg_) add(bg_param(bg));
  if (opt_.blink && blink != blink_) add(blink ? 5 : 25);
  if (params.empty()) return;
  out += "\x1b[";
  out += params;
  out += 'm';
  fg_ = fg;
  bg_ = bg;
  blink_ = blink;
}

void Renderer::move_to(int row, int col, std::string& out) {
  if (row_ == row && col_ == col) return;
  if (row_ == row && col_ > 0 && col > col_ && col - col_ <= 3) {
    // Re-sending a few unchanged cells is shorter than a cursor move when
    // they need no colour change and are one byte each.
    bool cheap = true;
    for (int c = col_; c < col && cheap; ++c) {
      const Cell& cell = front_.at(row, c);
      const int bg = bg_of(cell.attr) | (!opt_.blink && blink_of(cell.attr) ? 8 : 0);
      cheap = cell.ch >= 0x20 && cell.ch < 0x7F && fg_of(cell.attr) == fg_ && bg == bg_ &&
              (opt_.blink && blink_of(cell.attr) ? 1 : 0) == blink_;
    }
    if (cheap) {
      for (int c = col_; c < col; ++c) out.push_back(char(front_.at(row, c).ch));
      col_ = col;
      return;
    }
  }
  out += "\x1b[";
  if (row_ == row && col_ > 0) {
    append_num(out, col);
    out += 'G';
  } else {
    if (row != 1 || col != 1) append_num(out, row);
    if (col != 1) {
      out += ';';
      append_num(out, col);
    }
    out += 'H';
  }
  row_ = row;
  col_ = col;
}

void Renderer::render(const Grid& back, const Cursor& cursor, std::string& out) {
  if (!valid_) {
    out += "\x1b[0m\x1b[H\x1b[2J";
    fg_ = bg_ = -1;  // the terminal's own default colours
    blink_ = 0;
    row_ = col_ = 1;
    cursor_shown_ = -1;
    cursor_shape_ = -1;
  }
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kCols; ++c) {
      const Cell& b = back.at(r, c);
      Cell& f = front_.at(r, c);
      if (valid_ && b == f) continue;
      if (b.ch == ' ') {
        // A run of changed blanks in one colour is erased in place (ECH),
        // which is shorter than sending the blanks.
        int k = 1;
        while (c + k <= kCols && back.at(r, c + k) == b && !(valid_ && front_.at(r, c + k) == b)) ++k;
        if (k >= kEraseRun) {
          move_to(r, c, out);
          set_attr(b.attr, out);
          out += "\x1b[";
          append_num(out, k);
          out += 'X';
          for (int i = 0; i < k; ++i) front_.at(r, c + i) = b;
          c += k - 1;
          continue;  // the cursor stays at the start of the run
        }
      }
      move_to(r, c, out);
      set_attr(b.attr, out);
      append_utf8(out, b.ch);
      f = b;
      col_ = c < kCols ? c + 1 : 0;  // no autowrap: after column 80 the position is unsure
    }
  }
  valid_ = true;
  if (cursor.visible) {
    const int shape = cursor.insert ? 4 : 2;  // steady underline / steady block
    if (shape != cursor_shape_) {
      out += "\x1b[";
      append_num(out, shape);
      out += " q";
      cursor_shape_ = shape;
    }
    move_to(cursor.row, cursor.col, out);
    if (cursor_shown_ != 1) out += "\x1b[?25h";
    cursor_shown_ = 1;
  } else if (cursor_shown_ != 0) {
    out += "\x1b[?25l";
    cursor_shown_ = 0;
  }
}

}  // namespace brax
