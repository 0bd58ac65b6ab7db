/*
 * Reads a UTF-8 help file into topics and shows one in a scrolling box, or shows a small message
 * box when the file or the topic is missing. show_help calls find_help, which reads the whole
 * file, runs parse_help on it and matches the topic name ignoring case. Topic lines are kept in
 * code page 437 for display. The viewer redraws its 19 text rows from a top index after each
 * accepted key. It leaves on Esc, on Ctrl+Esc or on any key it does not scroll with.
 */
#include "screen/help.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "record/field.h"
#include "screen/cell.h"
#include "screen/window.h"

namespace brax {

namespace {
// Ignores case only for ASCII letters: the lengths must match, then each byte from 'a' to 'z' is
// upper-cased before comparing, so "form" equals "FORM" while all other bytes must be identical.
bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto up = [](char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; };
    if (up(a[i]) != up(b[i])) return false;
  }
  return true;
}
// Each tab becomes spaces up to the next output column that is a multiple of 8, and carriage
// returns are dropped so CRLF files parse like LF ones; in "  Enter\tdone" the tab follows 7
// characters and becomes one space.
std::string expand_tabs(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == '\t')
      out.append(8 - out.size() % 8, ' ');
    else if (c != '\r')
      out.push_back(c);
  }
  return out;
}
}  // namespace

std::vector<HelpTopic> parse_help(std::string_view text) {
  std::vector<HelpTopic> topics;
  size_t i = 0;
  // The `<=` test, with the break below, lets a last line that has no newline still be read; an
  // empty text yields one empty line, which is dropped because no topic has begun.
  while (i <= text.size()) {
    size_t j = text.find('\n', i);
    if (j == std::string_view::npos) j = text.size();
    const std::string line = expand_tabs(text.substr(i, j - i));
    // The name runs from after '@' to the first space, or to the line end, and stays as bytes; the
    // title is the rest of the line, right-trimmed and converted to code page 437.
    if (!line.empty() && line[0] == '@') {
      HelpTopic t;
      const size_t sp = line.find(' ');
      t.name = line.substr(1, sp == std::string::npos ? std::string::npos : sp - 1);
      if (sp != std::string::npos) t.title = cp437_from_utf8(rtrim(line.substr(sp + 1)));
      topics.push_back(std::move(t));
    } else if (!topics.empty()) {
      topics.back().lines.push_back(cp437_from_utf8(rtrim(line)));
    }
    if (j == text.size()) break;
    i = j + 1;
  }
  // Trailing blank lines are removed from each topic, including lines of only spaces since those
  // were right-trimmed, so they don't lengthen the scroll range.
  for (HelpTopic& t : topics)
    while (!t.lines.empty() && t.lines.back().empty()) t.lines.pop_back();
  return topics;
}

// `file_found` is cleared first and set only once the file opens, so callers can tell an
// unreadable file from a missing topic; an empty path counts as not found without opening
// anything.
std::optional<HelpTopic> find_help(const std::string& path, std::string_view name, bool* file_found) {
  *file_found = false;
  if (path.empty()) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  *file_found = true;
  std::stringstream ss;
  ss << in.rdbuf();
  for (HelpTopic& t : parse_help(ss.str()))
    if (same_name(t.name, name)) return std::move(t);
  return std::nullopt;
}

void show_message(Ui& ui, std::string_view message) {
  // "Help file cannot be found" has 25 characters, so the box is 31 wide and the message starts at
  // column (31 - 25) / 2 + 1 = 4.
  const int width = std::max(int(message.size()) + 6, 30);
  const Attr box = attr(White, Red);
  const std::string top = "╔" + [&] { std::string s; for (int i = 0; i < width - 2; ++i) s += "═"; return s; }() + "╗";
  const std::string bottom = "╚" + [&] { std::string s; for (int i = 0; i < width - 2; ++i) s += "═"; return s; }() + "╝";
  Screen screen{
      .rows = 5, .cols = width, .row = 10, .col = (kCols - width) / 2 + 1, .colour = box, .help = "",
      .elements = {
          text(1, 1, top),
          repeat(3, 1, 1, 0, {text(2, 1, "║"), text(2, width, "║")}),
          text(5, 1, bottom),
          entry(),
          pause(4, (width - 15) / 2 + 1, "Press any key"),
      }};
  Window w(ui, screen);
  w.show(2, (width - int(message.size())) / 2 + 1, message);
  w.setcursor();
  w.select(2);
  w.accept();
}

void show_help(Ui& ui, std::string_view topic) {
  bool found_file = false;
  auto t = find_help(ui.help_file(), topic, &found_file);
  if (!found_file) {
    show_message(ui, "Help file cannot be found");
    return;
  }
  if (!t) {
    show_message(ui, "No help for this topic can be found");
    return;
  }
  // A box of 21 rows by 72 columns with a shadow, the text 68 wide.
  constexpr int kBoxRows = 21, kBoxCols = 72, kLines = kBoxRows - 2, kWidth = kBoxCols - 4;
  std::string rule;
  for (int i = 0; i < kBoxCols - 2; ++i) rule += "═";
  // The title, or the name when the title is empty, is trimmed and padded in UTF-8, then converted
  // back to code page 437 so that its byte count is its screen width; " The test form " (15)
  // starts at column (72 - 15) / 2 + 1 = 29.
  std::string title = " " + std::string(rtrim(utf8_from_cp437(t->title.empty() ? t->name : t->title))) + " ";
  const Attr colour = attr(Black, Cyan);
  const Screen screen{
      .rows = kBoxRows + 1, .cols = kBoxCols + 2, .row = 2, .col = 3, .colour = colour, .help = "KEYS",
      .elements = {
          text(1, 1, "╔" + rule + "╗"),
          repeat(kLines, 1, 1, 0, {text(2, 1, "║"), text(2, kBoxCols, "║")}),
          text(kBoxRows, 1, "╚" + rule + "╝"),
          text(kBoxRows, 4, " ↑ ↓ PgUp PgDn Home End scroll   Esc leaves "),
          area(2, kBoxCols + 1, kBoxRows, 2, attr(DarkGray, Black)),
          area(kBoxRows + 1, 3, 1, kBoxCols, attr(DarkGray, Black)),
          entry(),
          pause(kBoxRows, kBoxCols - 1, ""),
      }};
  Window w(ui, screen);
  w.setcursor();
  const std::string heading = cp437_from_utf8(title);
  w.show(1, (kBoxCols - int(heading.size())) / 2 + 1, heading, attr(Yellow, Cyan));
  const int count = int(t->lines.size());
  const int last_top = std::max(count - kLines, 0);
  int first = 0;
  // These keys are alerts, so accept returns on them with alerted() true and the loop scrolls
  // instead of leaving.
  for (int k : {key::Up, key::Down, key::PgUp, key::PgDn, key::Home, key::End, key::CtrlHome, key::CtrlEnd,
                key::CtrlPgUp, key::CtrlPgDn})
    w.alert(k);
  w.alert(key::CtrlEsc);
  w.select(2);
  for (;;) {
    // Every row is rewritten each time: rows past the end are blanked and lines are padded or cut
    // to 68 columns, so no text from the previous position remains.
    for (int i = 0; i < kLines; ++i) {
      const int n = first + i;
      std::string line = n < count ? t->lines[size_t(n)] : std::string();
      line.resize(size_t(kWidth), ' ');
      w.show(2 + i, 3, line.substr(0, size_t(kWidth)));
    }
    // The mark shows an arrow while lines are hidden above or below, and the border character
    // otherwise, which also erases an old arrow.
    w.show(1, kBoxCols - 6, cp437_from_utf8(first > 0 ? "▲" : "═"));
    w.show(kBoxRows, kBoxCols - 6, cp437_from_utf8(first < last_top ? "▼" : "═"));
    w.accept();
    if (w.field() == 1) return;  // Esc
    if (!w.alerted()) return;     // Enter or any other key on the pause
    switch (w.keycode()) {
      // Each move is clamped to the range 0 to last_top, so PgDn from 5 with a last_top of 11
      // stops at 11.
      case key::Up: first = std::max(first - 1, 0); break;
      case key::Down: first = std::min(first + 1, last_top); break;
      case key::PgUp: first = std::max(first - kLines, 0); break;
      case key::PgDn: first = std::min(first + kLines, last_top); break;
      case key::Home:
      case key::CtrlHome:
      case key::CtrlPgUp: first = 0; break;
      case key::End:
      case key::CtrlEnd:
      case key::CtrlPgDn: first = last_top; break;
      default: return;  // Ctrl+Esc
    }
    w.select(2);
  }
}

}  // namespace brax
