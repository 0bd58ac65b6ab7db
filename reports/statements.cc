// Statements: the open invoices (unpaid, balance above zero) of one
// customer or of one dealer, as a letter with the shop's letterhead and the
// total amount due. STATEMENT asks which kind; a selection form takes the
// name, typed or chosen from a list of the unpaid claims, and prints.
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "reports/program.h"
#include "screen/browse.h"
#include "screen/dialogs.h"
#include "screen/frames.h"
#include "screen/keys.h"
#include "screen/menu.h"
#include "screen/picture.h"
#include "screen/record_var.h"
#include "screen/report_run.h"

namespace brax {

// STATEMENT: customer or dealer.
void STATEMENT(Reports& p) {
  std::vector<Element> elements = double_frame(7, 24);
  elements.push_back(double_divider(3, 1, 24));
  elements.push_back(text(2, 4, "Print Statements"));
  elements.push_back(entry());
  elements.push_back(entry());
  std::string choice;
  elements.push_back(
      menu(choice, {item(4, 4, "Customer Statement"), item(5, 4, "Dealer Statement"), item(6, 11, "Quit")}));
  const Screen screen{.rows = 7, .cols = 24, .colour = attr(White, Cyan), .help = "STATEMENT", .elements = elements};
  run_menu(p.ui, screen, {.choose = [&](int item, Window&) {
             switch (item) {
               case 1: GET_CUS_STMT(p); break;
               case 2: DEALER_STMNT(p); break;
               default: return MenuNext::Return;
             }
             return MenuNext::Stay;
           }});
}

namespace {

// What the two selection forms differ in.
struct StatementChoice {
  const char* prompt;         // at row 3, column 5
  const FieldDef& field;      // the name typed or chosen
  int entry_col;              // where it is typed
  const KeyDef& lookup;       // the exact lookup of the typed name
  int pause_col;              // the pause field on row 3
  const char* help;
  void (*pick_list)(Reports&);
  void (*report)(Reports&);
};

// The selection form: the name, then Enter prints. Completing the name
// always opens the pick list at the nearest unpaid claim; Esc there keeps
// the form on the name. One statement per visit.
void choose_and_print(Reports& p, const StatementChoice& c) {
  Record& nar = p.NAR.rec;
  std::vector<Element> elements = double_frame(6, 48);
  const Attr bright = attr(White, Black);
  for (Element e : {
           text(3, 5, c.prompt),
           text(4, 7, "PRESS"),
           text(4, 13, "ENTER").colour(bright),
           text(4, 19, "TO PRINT,"),
           text(4, 29, "ESCAPE").colour(bright),
           text(4, 36, "TO ABORT"),
           entry(),  // 1: Esc leaves
           entry(3, c.entry_col, "S" + std::to_string(c.field.width), field_var(nar, c.field)),
           pause(3, c.pause_col, ""),
       })
    elements.push_back(std::move(e));
  const Screen screen{.rows = 6, .cols = 48, .colour = attr(LightGray, Black), .help = c.help, .elements = elements};
  Window w(p.ui, screen);
  w.setcursor();
  w.display();
  while (int f = w.next_field()) {
    switch (f) {
      case 1:
        if (w.keycode() == key::Esc) return;
        break;
      case 2: {
        if (!pick_from_list(p.NAR, p.g, c.field, c.lookup, [&] { c.pick_list(p); })) {
          w.display();
          w.select(2);
          break;
        }
        w.display();
        break;
      }
      default: {
        const int k = w.keycode();
        if (k != key::Enter && k != key::CtrlEnter) {
          w.beep();
          w.select(3);
          break;
        }
        c.report(p);
        return;
      }
    }
  }
}

}  // namespace

void GET_CUS_STMT(Reports& p) {
  choose_and_print(p, {.prompt = "CUSTOMER:", .field = NAR::NAME, .entry_col = 16, .lookup = NAR::BY_NAME,
                       .pause_col = 44, .help = "GET_CUS_STMT", .pick_list = SHOW_S_NAMES, .report = PRINT_STATE});
}

void DEALER_STMNT(Reports& p) {
  choose_and_print(p, {.prompt = "DEALER:", .field = NAR::DEALER, .entry_col = 14, .lookup = NAR::BY_DEALER,
                       .pause_col = 42, .help = "DEALER_STMNT", .pick_list = SHO_DEALER2, .report = PRINT_DEALST});
}

namespace {

void unpaid(Record& r) { r.set_text(NAR::PAID, "N"); }

}  // namespace

// SHOW_S_NAMES: the names of the unpaid claims in name order, one row per
// claim; the locator types a name.
void SHOW_S_NAMES(Reports& p) {
  std::vector<Element> elements = double_frame(25, 33);
  elements.push_back(text(2, 5, "CHOOSE CUSTOMER TO PRINT:"));
  const Screen screen{.rows = 25, .cols = 33, .colour = attr(LightGray, Black), .help = "TABLE", .elements = elements};
  if (p.NAR.records() == 0) OOPS(p.ui);
  p.NAR.rec.set_text(NAR::PAID, "N");
  run_browse(p.ui, p.g,
             {.file = p.NAR, .key = NAR::BY_PAID_NAME, .screen = screen, .first_row = 5, .rows = 20, .bar_col = 4,
              .bar_width = 27,
              .columns = {{.col = 5, .picture = "S25", .value = field_var(p.NAR.rec, NAR::NAME)}},
              .locator = {.row = 3, .col = 5, .max = 25, .field = &NAR::NAME, .picture = "S25"},
              .limit = unpaid});
}

// SHO_DEALER2: the dealers of the unpaid claims with a balance, in dealer
// order, one row per claim.
void SHO_DEALER2(Reports& p) {
  std::vector<Element> elements = double_frame(23, 26);
  elements.push_back(text(2, 3, "Choose Dealer to Print"));
  const Screen screen{.rows = 23, .cols = 26, .colour = attr(Yellow, Black), .help = "TABLE", .elements = elements};
  if (p.NAR.records() == 0) OOPS(p.ui);
  p.NAR.rec.set_text(NAR::PAID, "N");
  Record& nar = p.NAR.rec;
  run_browse(p.ui, p.g,
             {.file = p.NAR, .key = NAR::BY_PAID_DLR, .screen = screen, .first_row = 4, .rows = 19, .bar_col = 3,
              .bar_width = 22,
              .columns = {{.col = 4, .picture = "S20", .value = field_var(nar, NAR::DEALER)}},
              .limit = unpaid,
              .filter = [&nar] { return !nar.text(NAR::DEALER).empty() && nar.number(NAR::BALANCE) > 0; }});
}

namespace {

// `count` report lines, each ended by CR LF, with the given texts on their
// lines (numbered from 1); the others are empty.
std::string numbered_lines(int count, std::initializer_list<std::pair<int, std::string>> texts) {
  std::vector<std::string> lines(static_cast<size_t>(count));
  for (const auto& [line, t] : texts) lines[size_t(line - 1)] = t;
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

// The shop's letterhead, each line centred in 25 characters.
struct Letterhead {
  std::string company, address, city, phone;
  void fill(const Record& set) {
    company = center(set.text(SET::COMPANY), 25);
    address = center(set.text(SET::ADDRESS), 25);
    city = center(set.text(SET::CITY_STA_ZIP), 25);
    phone = center(set.text(SET::PHONE), 25);
  }
};

// The steps both statements share: the port, the setup record, the run
// over the unpaid claims of the chosen name with a balance above 0, the
// total due. `refill` fills the page header's slots from the claim in the
// buffer (after every read); `detail` is the statement's line.
void print_statement(Reports& p, const FieldDef& name_field, const KeyDef& key, int page_length,
                     const Section& header, const Section& detail, Letterhead& letterhead,
                     const std::function<void()>& refill) {
  Record& nar = p.NAR.rec;
  int64_t total = 0;
  const Section totals(columns({{48, "--------------------------"}}) + "\r\n" +
                           columns({{48, "TOTAL AMOUNT DUE:"}}) + "\r\n",
                       {picture_field(2, 67, "####.##", total)});
  const std::string paid = nar.text(NAR::PAID);
  const std::string name = nar.text(name_field);
  ReportRun run{
      .file = p.NAR,
      .key = key,
      .progress = false,
      .ask =
          [&] {
            SELECT_PR(p);
            if (p.PrintGo == "N") return false;
            if (!p.SET.get(1).ok()) p.SET.rec.clear();
            letterhead.fill(p.SET.rec);
            return true;
          },
      .title = Section("\r"),
      .listing = {.page_length = page_length, .header = header, .footer = Section("\r")},
      .limit =
          [&](Record& r) {
            r.set_text(NAR::PAID, paid);
            r.set_text(name_field, name);
          },
      .pick =
          [&] {
            refill();
            return nar.number(NAR::BALANCE) > 0 ? Pick::Pass : Pick::Skip;
          },
      .detail =
          [&](Report& r) {
            r.print(detail).ignore();
            total += nar.number(NAR::BALANCE);
          },
      .closing =
          [&](Report& r) {
            refill();
            r.print(totals).ignore();
          },
  };
  refill();
  run_report(p.ui, p.g, run);
}

}  // namespace

// PRINT_STATE: the customer statement, with the customer's address.
void PRINT_STATE(Reports& p) {
  Record& nar = p.NAR.rec;
  Letterhead lh;
  std::string address, city, state;
  // 20 lines; the first text is on line 3.
  const Section header(
      numbered_lines(20, {{3, columns({{34, "S T A T E M E N T"}})},
                          {15, columns({{28, ","}})},
                          {19, "DATE      BRAND           MODEL#          SERIAL#         PAYMNTS BALANCE"},
                          {20, "--------  --------------- --------------- --------------- ------- -------"}}),
      {
          copy_field(5, 8, 25, lh.company),
          copy_field(6, 8, 25, lh.address),
          copy_field(7, 8, 25, lh.city),
          copy_field(8, 8, 25, lh.phone),
          copy_field(13, 8, 25, field_var(nar, NAR::NAME)),
          copy_field(14, 8, 25, address),
          copy_field(15, 8, 20, city),
          copy_field(15, 30, 2, state),
          picture_field(15, 33, "N_05", field_var(p.CUS.rec, CUS::ZIP)),
      });
  const Section detail("\r\n", {
                                   picture_field(1, 1, "D", field_var(nar, NAR::DATESERV)),
                                   copy_field(1, 11, 15, field_var(nar, NAR::BRAND)),
                                   copy_field(1, 27, 15, field_var(nar, NAR::MODEL)),
                                   copy_field(1, 43, 15, field_var(nar, NAR::SERIAL)),
                                   picture_field(1, 59, "#,###.##", field_var(nar, NAR::TOTAL_PAYMNT)),
                                   picture_field(1, 68, "-####.##", field_var(nar, NAR::BALANCE)),
                               });
  // The customer of the claim in the buffer, and the city of its zip code.
  const auto refill = [&] {
    p.CUS.rec.clear();
    p.CUS.rec.set_text(CUS::CUSTOMER, nar.text(NAR::NAME));
    if (!p.CUS.get(CUS::BY_CUSTOMER).ok()) p.CUS.rec.clear();
    address = p.CUS.rec.text(CUS::ADDRESS);
    p.CIT.rec.clear();
    p.CIT.rec.set_text(CIT::ZIP, p.CUS.rec.raw(CUS::ZIP));
    if (!p.CIT.get(CIT::BY_ZIP).ok()) p.CIT.rec.clear();
    city = p.CIT.rec.text(CIT::CITY);
    state = p.CIT.rec.text(CIT::STATE);
  };
  print_statement(p, NAR::NAME, NAR::BY_PAID_NAME, 39, header, detail, lh, refill);
}

// PRINT_DEALST: the dealer statement, a line per invoice with the
// customer, the set and its payments.
void PRINT_DEALST(Reports& p) {
  Record& nar = p.NAR.rec;
  Letterhead lh;
  std::string name, brand, type;
  int64_t payments = 0;
  // 19 lines; the first text is on line 5.
  const Section header(
      numbered_lines(19, {{5, columns({{34, "S T A T E M E N T"}})},
                          {18, "DATE     CUSTOMER         BRAND     TYPE UNIT             PAYMNTS BALANCE"},
                          {19, "-------- --------------- ---------- --------------------  ------- -------"}}),
      {
          copy_field(8, 31, 25, lh.company),
          copy_field(9, 31, 25, lh.address),
          copy_field(10, 31, 25, lh.city),
          copy_field(11, 31, 25, lh.phone),
          copy_field(13, 1, 20, field_var(nar, NAR::DEALER)),
      });
  const Section detail("\r\n", {
                                   picture_field(1, 1, "D", field_var(nar, NAR::DATESERV)),
                                   copy_field(1, 10, 15, name),
                                   copy_field(1, 26, 10, brand),
                                   copy_field(1, 37, 21, type),
                                   picture_field(1, 59, "####.##", payments),
                                   picture_field(1, 67, "-####.##", field_var(nar, NAR::BALANCE)),
                               });
  const auto refill = [&] {
    name = nar.text(NAR::NAME).substr(0, 15);
    brand = nar.text(NAR::BRAND).substr(0, 10);
    type = nar.text(NAR::TYPE);
    payments = std::max<int64_t>(nar.number(NAR::TOTAL_PAYMNT), 0);
  };
  print_statement(p, NAR::DEALER, NAR::BY_PAID_DLR, 40, header, detail, lh, refill);
}

}  // namespace brax
