// The way into REPORTS: the main menu, and the two dialogs every report
// of the program asks first (the port, or the dates and the port).
#include <string>
#include <vector>

#include "reports/program.h"
#include "screen/frames.h"
#include "screen/keys.h"
#include "screen/menu.h"

namespace brax {

namespace {

// A single horizontal rule across a double-framed box at `row` (╟───╢).
Element single_rule(int row, int cols) { return text(row, 1, "╟" + repeated("─", cols - 2) + "╢"); }

}  // namespace

// MAIN_MENU: eleven reports and QUIT in one box; the heading "SERVICE
// CONTRACT REPORTS" between items 7 and 8 is not an item, so the bar goes
// from 7 straight to 8.
void MAIN_MENU(Reports& p) {
  constexpr int kRowsHigh = 22, kColsWide = 45;
  std::vector<Element> elements;
  elements.push_back(area(2, 2, kRowsHigh - 2, kColsWide - 2, attr(White, Red)));
  for (Element& e : double_frame(kRowsHigh, kColsWide)) elements.push_back(std::move(e));
  for (int row : {4, 6, 8, 14}) elements.push_back(single_rule(row, kColsWide));
  for (int row : {12, 20}) elements.push_back(double_divider(row, 1, kColsWide));
  elements.push_back(text(13, 5, "SERVICE CONTRACT REPORTS"));
  elements.push_back(entry());
  elements.push_back(entry());
  std::string choice(32, ' ');
  elements.push_back(menu(choice, {
                                      item(2, 5, "TECHNICIAN REPORT FROM UNPAID INVOICES"),
                                      item(3, 5, "TECHNICIAN REPORT ALL INVOICES"),
                                      item(5, 5, "PRINT ALL SETS IN STATUS ORDER"),
                                      item(7, 5, "STATEMENT"),
                                      item(9, 5, "BILLED INVOICES BUT NOT PAID"),
                                      item(10, 5, "WARRANTIES SUBMITTED BUT NOT PAID"),
                                      item(11, 5, "PRINT ALL SETS IN SHOP"),
                                      item(15, 5, "LISTING OF DUE CONTRACTS"),
                                      item(16, 5, "PRINT RENEWAL NOTICES"),
                                      item(17, 5, "AMT EACH CONTRACT SPENDS"),
                                      item(18, 5, "CONTRACT COST BY SERIAL"),
                                      item(21, 15, "QUIT or press Esc"),
                                  }));
  const Screen screen{.rows = kRowsHigh, .cols = kColsWide, .colour = attr(White, Black), .help = "RPTMAIN",
                      .elements = elements};
  run_menu(p.ui, screen, {.choose = [&](int item, Window&) {
             switch (item) {
               case 1: TECH_PELVORA(p); break;
               case 2: TECH_ALL(p); break;
               case 3: BY_STATUS(p); break;
               case 4: STATEMENT(p); break;
               case 5: PRINT_BILLED(p); break;
               case 6: PRINT_SUBMIS(p); break;
               case 7: PRINT_NOTPD(p); break;
               case 8: CONTRACT_LIS(p); break;
               case 9: PRINT_RENEWA(p); break;
               case 10: SPEND(p); break;
               case 11: SPEND_ITEM(p); break;
               default: return MenuNext::Return;  // "QUIT or press Esc"
             }
             return MenuNext::Stay;
           }});
}

// SELECT_PR: the port of the report. Esc or Ctrl+Esc leave `PrintGo` at
// "N"; choosing a port sets `ReportDevice` and clears `PrintGo`.
void SELECT_PR(Reports& p) {
  p.PrintGo = "N";
  std::vector<Element> elements = double_frame(6, 50);
  for (Element e : {
           text(2, 17, "SELECT WHICH PORT"),
           text(5, 17, "PRESS ESC TO ABORT"),
           entry(),  // 1: Esc leaves
           menu(p.PortChoice, {item(4, 17, "LPT1"), item(4, 22, "LPT2"), item(4, 27, "LPT3"), item(4, 32, "TEXT")}),
           entry(),  // 3: the last field
       })
    elements.push_back(std::move(e));
  const Screen screen{.rows = 6, .cols = 50, .colour = attr(Yellow, Black), .help = "RPTPORT", .elements = elements};
  Window w(p.ui, screen);
  w.setcursor();
  w.display();
  while (int f = w.next_field()) {
    switch (f) {
      case 1:
        if (w.keycode() == key::Esc) return;
        break;
      case 2:
        p.g.ReportDevice = p.PortChoice;
        p.PrintGo.clear();
        break;
      default:
        p.g.RequestCode = 0;
        return;
    }
  }
  p.PrintGo = "N";  // Ctrl+Esc
}

// CHOOSE_DATE: the range `DateFrom` to `DateTo` and the port. The dates
// keep what the last run of the dialog left; neither is checked, so a blank
// date or a range whose end lies before its start is taken as typed.
void CHOOSE_DATE(Reports& p) {
  p.PrintGo.clear();
  std::vector<Element> elements = double_frame(9, 33);
  for (Element e : {
           text(3, 4, "FROM:"),
           text(3, 19, "TO:"),
           text(7, 9, "PRESS ESC TO ABORT"),
           entry(),  // 1: Esc leaves
           entry(3, 9, "D", p.g.DateFrom),
           entry(3, 22, "D", p.g.DateTo),
           menu(p.PortChoice, {item(5, 10, "LPT1"), item(5, 15, "LPT2"), item(5, 20, "LPT3"), item(5, 25, "TEXT")}),
           entry(),  // 5: the last field
       })
    elements.push_back(std::move(e));
  const Screen screen{.rows = 9, .cols = 33, .colour = attr(White, Black), .help = "RPTDATES", .elements = elements};
  Window w(p.ui, screen);
  p.PrintGo = "N";
  w.setcursor();
  w.display();
  while (int f = w.next_field()) {
    switch (f) {
      case 1:
        if (w.keycode() == key::Esc) {
          p.PrintGo = "N";
          return;
        }
        break;
      case 2:
      case 3:
        break;
      case 4:
        p.g.ReportDevice = p.PortChoice;
        p.PrintGo.clear();
        break;
      default:
        p.g.RequestCode = 0;
        return;
    }
  }
  p.PrintGo = "N";  // Ctrl+Esc
}

}  // namespace brax
