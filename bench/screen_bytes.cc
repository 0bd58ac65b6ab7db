// Bytes a real terminal is sent per keystroke: the screen engine runs a
// menu, a browse-like list and a form on the virtual terminal while the
// real backend's renderer counts what it would write.
//
//   build/release/bench/screen_bytes
//
// A full redraw of 80x25 is about 2,000 cells; moving a highlight by one
// row should cost only the cells that change colour.
#include <cstdio>
#include <string>
#include <vector>

#include "screen/menu.h"
#include "screen/virtual_terminal.h"
#include "screen/window.h"

namespace brax {
namespace {

// One printed row: what the keystroke did and the bytes the renderer counted for the present it
// caused.
struct Figure {
  const char* what;
  size_t bytes;
};

// Bytes of the most recent present; there must be at least one, so each call comes after a
// drawing.
size_t last(const VirtualTerminal& vt) { return vt.bytes_per_present().back(); }

std::vector<Figure> menu_figures() {
  VirtualTerminal vt;
  Ui ui(vt);
  // Counting starts before anything is drawn, so the first full draw is measured too.
  vt.measure_bytes();
  std::string choice;
  const Screen screen{
      .colour = attr(LightGray, Blue),
      .elements = {
          text(1, 1, "╔══════════════════════════════════════════════════════════════════════════════╗"),
          repeat(23, 1, 1, 0, {text(2, 1, "║"), text(2, 80, "║")}),
          text(25, 1, "╚══════════════════════════════════════════════════════════════════════════════╝"),
          text(3, 30, "PELVORAN MAIN MENU"),
          area(6, 24, 12, 34, attr(Black, Cyan)),
          entry(), entry(),
          menu(choice, {item(7, 26, " CURRENT DEPOSIT RECORD        "), item(8, 26, " PAYMENTS BY DATE              "),
                        item(9, 26, " PAYMENTS BY CUSTOMER          "), item(10, 26, " PAYMENTS BY CLAIM NUMBER      "),
                        item(11, 26, " DEPOSITS OF A DATE            "), item(12, 26, " DEPOSIT LISTINGS              "),
                        item(13, 26, " DAILY TAKINGS REPORT          "), item(15, 26, " QUIT                          ")}),
      }};
  std::vector<Figure> out;
  // Keys and checks are queued before the menu runs; each check fires as the menu reaches it and
  // reads the bytes of the present just made.
  vt.check([&] { out.push_back({"menu: first full draw", last(vt)}); })
      .keys("Down")
      .check([&] { out.push_back({"menu: highlight down one item", last(vt)}); })
      .keys("Down")
      .check([&] { out.push_back({"menu: highlight down again", last(vt)}); })
      .keys("Up")
      .check([&] { out.push_back({"menu: highlight up", last(vt)}); })
      .keys("End")
      .check([&] { out.push_back({"menu: End (two rows apart)", last(vt)}); })
      .keys("Esc");
  // Any chosen item just returns, and the queued Esc closes the menu.
  run_menu(ui, screen, {.choose = [](int, Window&) { return MenuNext::Return; }});
  return out;
}

std::vector<Figure> browse_figures() {
  VirtualTerminal vt;
  Ui ui(vt);
  vt.measure_bytes();
  constexpr int kRowsShown = 15;
  std::vector<std::string> lines;
  for (int i = 0; i < kRowsShown; ++i) {
    char buf[96];
    // Fifteen sample rows; the amount is composed of two numbers, for example i = 1 gives 100 + 37
    // = 137 and 7 % 100 = 7, printed as 137.07.
    std::snprintf(buf, sizeof buf, " %02d/%02d/95  %-25s %8d.%02d  CHECK  %6d ", 1 + i % 12, 1 + i, "SMITH, JOHN",
                  100 + i * 37, i * 7 % 100, 1000 + i);
    lines.push_back(buf);
  }
  // The repeat's current row, which the bar follows as Down moves it.
  int row = 1;
  const Screen screen{
      .colour = attr(LightGray, Blue),
      .elements = {
          text(1, 1, "╔══════════════════════════════ PAYMENTS BY DATE ══════════════════════════════╗"),
          repeat(23, 1, 1, 0, {text(2, 1, "║"), text(2, 80, "║")}),
          text(25, 1, "╚══════════════════════════════════════════════════════════════════════════════╝"),
          text(3, 3, " DATE      CUSTOMER                    AMOUNT   TYPE   CHECK NO"),
          entry(),
          repeat(kRowsShown, 1, 1, 0, {screen_string(5, 3, 76, Var::each(lines[0])), bar(5, 3, 76)}, &row),
      }};
  Window w(ui, screen);
  w.setcursor();
  w.display();
  std::vector<Figure> out;
  vt.check([&] { out.push_back({"browse: first full draw", last(vt)}); })
      .keys("Down")
      .check([&] { out.push_back({"browse: bar down one row (76 columns)", last(vt)}); })
      .keys("Down")
      .check([&] { out.push_back({"browse: bar down again", last(vt)}); })
      .keys("Esc");
  w.accept();
  w.accept();
  return out;
}

std::vector<Figure> form_figures() {
  VirtualTerminal vt;
  Ui ui(vt);
  vt.measure_bytes();
  std::string name = "SMITH, JOHN";
  int64_t amount = 12345;
  const Screen screen{
      .rows = 8, .cols = 50, .row = 8, .col = 15, .colour = attr(White, Blue),
      .elements = {text(2, 3, "Customer:"), text(3, 3, "Amount:"), entry(), entry(2, 13, "S25", name),
                   entry(3, 13, "N,9.2", amount), entry()}};
  Window w(ui, screen);
  w.display();
  std::vector<Figure> out;
  // The first character typed over the field, the next one, then Enter to the amount field; each
  // step's bytes are recorded separately.
  vt.check([&] { out.push_back({"form: window opened", last(vt)}); })
      .type("J")
      .check([&] { out.push_back({"form: first character typed over the field", last(vt)}); })
      .type("O")
      .check([&] { out.push_back({"form: next character", last(vt)}); })
      .keys("Enter")
      .check([&] { out.push_back({"form: Enter to the next field", last(vt)}); })
      .keys("CtrlEsc");
  // Steps through the fields until next_field reports no more, consuming the queued keys so the
  // checks fire.
  while (w.next_field()) {
  }
  return out;
}

}  // namespace
}  // namespace brax

int main() {
  std::printf("%-48s %8s\n", "keystroke", "bytes");
  // Each function has its own virtual terminal, so the counts of the menu, browse and form never
  // mix.
  for (auto figures : {brax::menu_figures(), brax::browse_figures(), brax::form_figures()})
    for (const auto& f : figures) std::printf("%-48s %8zu\n", f.what, f.bytes);
  return 0;
}
