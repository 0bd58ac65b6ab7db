#include "screen/dialogs.h"

#include <algorithm>
#include <string>
#include <vector>

#include "record/field.h"
#include "screen/cell.h"
#include "screen/keys.h"
#include "screen/startup.h"

namespace brax {

namespace {

std::string repeated(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// A double-line frame round a window of rows by cols.
std::vector<Element> frame(int rows, int cols) {
  return {
      text(1, 1, "╔" + repeated("═", cols - 2) + "╗"),
      repeat(rows - 2, 1, 1, 0, {text(2, 1, "║"), text(2, cols, "║")}),
      text(rows, 1, "╚" + repeated("═", cols - 2) + "╝"),
  };
}

Screen framed(int rows, int cols, int row, int col, Attr colour, std::string help, std::vector<Element> inner) {
  Screen s{.rows = rows, .cols = cols, .row = row, .col = col, .colour = colour, .help = std::move(help)};
  s.elements = frame(rows, cols);
  for (Element& e : inner) s.elements.push_back(std::move(e));
  return s;
}

// A one-line choice window: field 1 invisible (Esc leaves), field 2
// invisible before the menu, field 3 the menu, field 4 the last field.
// The highlight starts on the item whose text is the menu variable's.
// `chosen` runs when the menu is completed and says whether to return at
// once; reaching the last field sets `RequestCode` to 0 and returns.
template <class Chosen>
void one_line_choice(Ui& ui, Globals& g, const Screen& screen, Chosen chosen) {
  Window w(ui, screen);
  w.setcursor();
  for (const Element& e : screen.elements) {
    if (e.kind != ElementKind::Menu) continue;
    const std::string value(rtrim(e.var.text()));
    for (size_t i = 0; i < e.items.size(); ++i)
      if (!value.empty() && rtrim(e.items[i].text) == value) w.set_choice(int(i) + 1, 3);
  }
  w.display();
  while (int f = w.next_field()) {
    switch (f) {
      case 1:
        if (w.keycode() == key::Esc) return;
        break;
      case 2:
        w.select(w.keycode() == key::Esc ? 1 : 3);
        break;
      case 3:
        if (chosen()) return;
        break;
      default:
        g.RequestCode = 0;
        return;
    }
  }
}

}  // namespace

bool SELECT_PR(Ui& ui, Globals& g, PortMemory memory) {
  if (memory == PortMemory::Clear) g.PrinterChoice.clear();
  const Screen screen = framed(5, 42, 18, 20, attr(White, Blue), "PORT", {
      text(2, 13, "SELECT WHICH PORT").colour(attr(Yellow, Blue)),
      entry(),
      entry(),
      menu(g.PrinterChoice, {item(4, 5, "LPT1"), item(4, 11, "LPT2"), item(4, 17, "LPT3"), item(4, 23, "LPT4"),
                             item(4, 29, "TEXT"), item(4, 35, "EXIT")}),
      entry(),
  });
  bool chosen = false;
  one_line_choice(ui, g, screen, [&] {
    // "EXIT" is the user saying not to print: nothing changes but the
    // highlight remembered for next time.
    if (g.PrinterChoice == "EXIT") return true;
    g.ReportDevice = g.PrinterChoice;
    chosen = true;
    return false;
  });
  return chosen;
}

void CONTINUE(Ui& ui, Globals& g) {
  g.ContinueAnswer = "Y";
  const Screen screen = framed(5, 24, 18, 29, attr(White, Blue), "", {
      text(2, 8, "CONTINUE?").colour(attr(Yellow, Blue)),
      entry(),
      entry(),
      menu(g.ContinueAnswer, {item(4, 9, "Y"), item(4, 15, "N")}),
      entry(),
  });
  one_line_choice(ui, g, screen, [] { return false; });
}

void OOPS(Ui& ui) {
  const Screen screen = framed(6, 44, 9, 19, attr(White, Red), "", {
      text(3, 5, "NO RECORDS TO PRINT, ADD SOME FIRST"),
      text(4, 13, "PRESS ESCAPE TO QUIT"),
      entry(),
      pause(5, 22, ""),
  });
  Window w(ui, screen);
  w.setcursor();
  w.select(2);
  while (int f = w.next_field()) {
    if (f == 1) return;  // Esc
    const int k = w.keycode();
    if (k == key::Enter || k == key::None) return;
    w.beep();
    w.select(2);
  }
}

bool stop_message(Ui& ui, std::string_view message) {
  const std::string prompt = "Press Esc to quit program, Enter to continue";
  // The first line is the message; lines after a line break say more
  // (which file, what to change) and are wrapped at spaces to the box.
  std::vector<std::string> lines;
  const size_t nl = message.find('\n');
  lines.emplace_back(message.substr(0, nl));
  if (nl != std::string_view::npos) {
    constexpr size_t kMax = kCols - 4;
    std::string_view rest = message.substr(nl + 1);
    while (!rest.empty() && lines.size() < 12) {
      size_t cut = rest.find('\n');
      if (cut == std::string_view::npos) cut = rest.size();
      if (cut > kMax) {
        cut = rest.rfind(' ', kMax);
        if (cut == std::string_view::npos || cut == 0) cut = kMax;
      }
      lines.emplace_back(rest.substr(0, cut));
      rest.remove_prefix(cut);
      if (!rest.empty() && (rest.front() == '\n' || rest.front() == ' ')) rest.remove_prefix(1);
    }
  }
  int longest = 0;
  for (const std::string& l : lines) longest = std::max(longest, int(l.size()));
  const int n = int(lines.size());
  const int width = std::clamp(longest + 6, int(prompt.size()) + 6, kCols);
  const Screen screen = framed(5 + n, width, std::max(1, 9 - (n - 1) / 2), (kCols - width) / 2 + 1, attr(White, Red),
                               "", {
                                   text(3 + n, (width - int(prompt.size())) / 2 + 1, prompt),
                                   pause(4 + n, width / 2, ""),
                               });
  Window w(ui, screen);
  const std::string shown = lines[0].substr(0, size_t(width - 4));
  w.show(2, (width - int(shown.size())) / 2 + 1, shown);
  for (int i = 1; i < n; ++i) w.show(2 + i, 3, lines[size_t(i)].substr(0, size_t(width - 4)));
  w.setcursor();
  for (int k : {key::Esc, key::CtrlEsc, key::Enter, key::CtrlEnter}) w.alert(k);
  for (;;) {
    w.select(1);
    w.accept();
    const int k = w.keycode();
    if (k == key::Esc || k == key::CtrlEsc) return false;
    if (k == key::Enter || k == key::CtrlEnter) return true;
    w.beep();
  }
}

void print_failure_notice(Ui& ui, std::string_view failure) {
  // Three lines of 60 columns for where the port leads and why (a print
  // command's own words included).
  constexpr int kWidth = 64, kLine = kWidth - 4, kLines = 3;
  const Screen screen = framed(kLines + 5, kWidth, 9, (kCols - kWidth) / 2 + 1, attr(White, Red), "NOPRINT", {
      text(2, 23, "NOTHING WAS PRINTED"),
      text(kLines + 4, 26, "Press any key"),
      pause(kLines + 4, 40, ""),
  });
  Window w(ui, screen);
  // Lines broken between words where a word fits.
  std::string_view rest = failure;
  for (int i = 0; i < kLines && !rest.empty(); ++i) {
    size_t cut = std::min(rest.size(), size_t(kLine));
    if (cut < rest.size()) {
      const size_t space = rest.substr(0, cut + 1).rfind(' ');
      if (space != std::string_view::npos && space >= size_t(kLine / 2)) cut = space;
    }
    w.show(3 + i, 3, cp437_from_utf8(rest.substr(0, cut)));
    rest.remove_prefix(cut);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  }
  w.setcursor();
  w.accept();
}

std::string read_failure_text(const File& f, Status s, std::string_view consequence, std::string_view doing) {
  const std::string file = f.def().file_name;
  std::string text = "Error: " + error_text(s.code()) + " " + std::string(doing) + " " + file;
  if (s == kInvalidDataFile && f.damaged_pos() != 0) text += " record " + std::to_string(f.damaged_pos());
  text += "\n";
  text += consequence;
  const std::string advice = startup_advice(s.code(), file, "the program");
  if (!advice.empty()) text += " " + advice;
  return text;
}

void read_failure_notice(Ui& ui, const File& f, Status s, std::string_view consequence) {
  const std::string text = read_failure_text(f, s, consequence);
  if (!stop_message(ui, text)) ui.stop(text);
}

bool pick_from_list(File& file, Globals& g, const FieldDef& field, const KeyDef& lookup,
                    const std::function<void()>& list) {
  const std::string typed = file.rec.text(field);
  file.get(lookup).ignore();  // the record of that value, when there is one
  const int16_t saved = g.RequestCode;
  g.RequestCode = 4;
  list();
  const bool chosen = g.RequestCode == 0;
  g.RequestCode = saved;
  if (!chosen) file.rec.set_text(field, typed);
  return chosen;
}

}  // namespace brax
