// The listings of the claim file: the REPORTS menu, the selection forms
// that take the brand, dealer, customer name, model or serial number to
// print (typed, or picked from a list of the claims), the warning before
// the whole-file listing, and the six listings. Nothing here writes a
// record.
#include <string>
#include <utility>
#include <vector>

#include "morkavet/look.h"
#include "morkavet/print.h"
#include "morkavet/program.h"
#include "record/lookup.h"
#include "screen/browse.h"
#include "screen/dialogs.h"
#include "screen/frames.h"
#include "screen/keys.h"
#include "screen/menu.h"
#include "screen/picture.h"
#include "screen/record_var.h"

namespace brax {

// REPORTS: the claim listings, five of one value and the whole file.
void REPORTS(Morkavet& p) {
  std::vector<Element> elements = double_frame(16, 32);
  for (int row : {5, 11, 14}) elements.push_back(double_divider(row, 1, 32));
  p.read_setup();
  std::string company = center(p.SET.rec.text(SET::COMPANY), 25);
  add(elements, {text(2, 11, "Print Reports"), screen_string(3, 5, 25, company),
                 text(13, 3, "Caution: Prints EVERY Record").colour(attr(Yellow, Cyan)), entry(), entry()});
  std::string choice(32, ' ');
  elements.push_back(menu(choice, {item(6, 6, "Select By Brand(Manuf)"), item(7, 9, "Select By Dealer"),
                                   item(8, 5, "Select By Customer Name"), item(9, 6, "Select By Model Number"),
                                   item(10, 5, "Select By Serial Number"), item(12, 6, "Prints ALL By Claim_no"),
                                   item(15, 15, "Quit")}));
  const Screen screen{.rows = 16, .cols = 32, .colour = attr(White, Cyan), .elements = elements};
  run_menu(p.ui, screen, {.choose = [&](int item, Window&) {
    switch (item) {
      case 1: GET_BRAND(p); break;
      case 2: GET_RPT_DEAL(p); break;
      case 3: GET_RPT_NAME(p); break;
      case 4: GETRPT_MODEL(p); break;
      case 5: GET_SERIAL(p); break;
      case 6: SETUP_REPT(p); break;
      default: return MenuNext::Return;  // "Quit"
    }
    return MenuNext::Stay;
  }});
}

namespace {

// What the five selection forms differ in.
struct ClaimChoice {
  int cols;                   // window width
  Attr colour;
  bool double_line;           // frame
  const char* prompt;         // on row 2
  int prompt_col;
  const FieldDef& field;      // the value typed or picked
  int entry_col;              // where it is typed, on row 2
  const KeyDef& lookup;       // the exact lookup of the typed value
  int abort_col;              // "PRESS <ESC> TO ABORT" on row 3
  void (*pick_list)(Morkavet&);
  void (*listing)(Morkavet&);
};

// A selection form: the value, then Enter prints. Completing the value
// opens the pick list at the claim of that value (when there is one); a
// row chosen there replaces it, Esc there keeps what was typed and stays
// on the field. The form never writes: it ends after one listing.
void choose_and_print(Morkavet& p, const ClaimChoice& c) {
  Record& nar = p.NAR.rec;
  std::vector<Element> elements = c.double_line ? double_frame(4, c.cols) : single_frame(4, c.cols);
  const int width = c.field.width;
  add(elements, {text(2, c.prompt_col, c.prompt), text(3, c.abort_col, "PRESS <ESC> TO ABORT"),
                 entry(),                                                                      // 1: Esc leaves
                 entry(2, c.entry_col, "S" + std::to_string(width), field_var(nar, c.field)),  // 2
                 pause(2, c.entry_col + width + 1, "")});                                      // 3
  const Screen screen{.rows = 4, .cols = c.cols, .colour = c.colour, .elements = elements};
  Window w(p.ui, screen);
  w.setcursor();
  w.display();
  while (int f = w.next_field()) {
    switch (f) {
      case 1:
        if (w.keycode() == key::Esc) return;
        break;
      case 2: {
        // Ctrl+Enter accepts the value as typed, without the list: so a
        // value no claim has (left in the field by Esc in the list) can
        // still be printed.
        if (w.keycode() == key::CtrlEnter) break;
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
        c.listing(p);
        return;
      }
    }
  }
}

}  // namespace

void GET_BRAND(Morkavet& p) {
  choose_and_print(p, {.cols = 44, .colour = attr(Yellow, Green), .double_line = false,
                       .prompt = "THIS BRAND WILL PRINT:", .prompt_col = 4, .field = NAR::BRAND, .entry_col = 27,
                       .lookup = NAR::BY_BRAND1, .abort_col = 13, .pick_list = SHOW_BRAND, .listing = RPT_BRAND});
}

void GET_RPT_DEAL(Morkavet& p) {
  choose_and_print(p, {.cols = 50, .colour = attr(LightCyan, Blue), .double_line = true,
                       .prompt = "THIS DEALER WILL PRINT:", .prompt_col = 3, .field = NAR::DEALER, .entry_col = 27,
                       .lookup = NAR::BY_DEALER1, .abort_col = 16, .pick_list = SHO_RPT_DEAL,
                       .listing = RPT_DEALER});
}

void GET_RPT_NAME(Morkavet& p) {
  choose_and_print(p, {.cols = 53, .colour = attr(LightGray, Black), .double_line = true,
                       .prompt = "THIS NAME WILL PRINT:", .prompt_col = 3, .field = NAR::NAME, .entry_col = 25,
                       .lookup = NAR::BY_NAME, .abort_col = 18, .pick_list = SHO_REP_NAME, .listing = RPT_NAME});
}

void GETRPT_MODEL(Morkavet& p) {
  choose_and_print(p, {.cols = 43, .colour = attr(White, Brown), .double_line = false,
                       .prompt = "THIS MODEL WILL PRINT:", .prompt_col = 3, .field = NAR::MODEL, .entry_col = 26,
                       .lookup = NAR::BY_MODEL1, .abort_col = 13, .pick_list = SHOW_MODEL, .listing = RPT_MODEL});
}

void GET_SERIAL(Morkavet& p) {
  choose_and_print(p, {.cols = 45, .colour = attr(Blue, LightGray), .double_line = true,
                       .prompt = "THIS SERIAL WILL PRINT:", .prompt_col = 3, .field = NAR::SERIAL, .entry_col = 27,
                       .lookup = NAR::BY_SERIAL1, .abort_col = 14, .pick_list = SHOW_SERIAL,
                       .listing = RPT_SERIAL});
}

// SETUP_REPT: the warning before every claim is printed.
void SETUP_REPT(Morkavet& p) {
  std::vector<Element> elements = double_frame(7, 50);
  add(elements, {text(2, 15, "CONTINUE BEFORE PRINT?"), text(4, 5, "PRESS ENTER TO CONTINUE OR ESCAPE TO ABORT."),
                 text(5, 5, "REMEMBER, THIS WILL PRINT EVERY RECORD AND"),
                 text(6, 12, "COULD REQUIRE A LOT OF PAPER!"),
                 entry(),            // 1: Esc leaves
                 pause(6, 41, ""),   // 2: Enter prints
                 entry()});          // 3
  const Screen screen{.rows = 7, .cols = 50, .colour = attr(LightGray, Blue), .elements = elements};
  Window w(p.ui, screen);
  w.setcursor();
  w.display();
  while (int f = w.next_field()) {
    switch (f) {
      case 1:
        if (w.keycode() == key::Esc) return;
        break;
      case 2: {
        const int k = w.keycode();
        if (k != key::Enter && k != key::CtrlEnter) {
          w.beep();
          w.select(2);
          break;
        }
        RPT_CLAIM_NO(p);
        break;
      }
      default:
        p.g.RequestCode = 0;
        return;
    }
  }
}

// ---- Pick lists over the claims ------------------------------------------------

namespace {

// A pick list over the claims: one row per claim, no update form. An
// empty claim file shows OOPS first, then the empty list.
void claim_pick_list(Morkavet& p, const BrowseTable& table) {
  if (p.NAR.records() == 0) OOPS(p.ui);
  run_browse(p.ui, p.g, table);
}

BrowseColumn claim_column(Morkavet& p, int col, const FieldDef& f) {
  return {.col = col, .picture = "S" + std::to_string(f.width), .value = field_var(p.NAR.rec, f)};
}

}  // namespace

void SHOW_BRAND(Morkavet& p) {
  std::vector<Element> elements = double_frame(21, 19);
  add(elements, {text(2, 4, "SELECT BRAND"), text(3, 6, "TO PRINT:")});
  const Screen screen{.rows = 21, .cols = 19, .colour = kListColour, .help = "TABLE", .elements = elements};
  claim_pick_list(p, {.file = p.NAR, .key = NAR::BY_BRAND1, .screen = screen, .first_row = 5, .rows = 16,
                      .bar_col = 2, .bar_width = 17, .columns = {claim_column(p, 3, NAR::BRAND)},
                      .locator = {.row = 4, .col = 3, .max = 15, .field = &NAR::BRAND, .picture = "S15"}});
}

void SHOW_MODEL(Morkavet& p) {
  std::vector<Element> elements = double_frame(22, 19);
  add(elements, {text(2, 4, "SELECT MODEL"), text(3, 6, "TO PRINT"), text(21, 4, "<ESC> ABORTS")});
  const Screen screen{.rows = 22, .cols = 19, .colour = kListColour, .help = "TABLE", .elements = elements};
  claim_pick_list(p, {.file = p.NAR, .key = NAR::BY_MODEL1, .screen = screen, .first_row = 5, .rows = 15,
                      .bar_col = 2, .bar_width = 17, .columns = {claim_column(p, 3, NAR::MODEL)},
                      .locator = {.row = 4, .col = 3, .max = 15, .field = &NAR::MODEL, .picture = "S15"}});
}

void SHOW_SERIAL(Morkavet& p) {
  std::vector<Element> elements = double_frame(21, 50);
  add(elements, {text(2, 3, "SELECT A SERIAL NUMBER TO PRINT:"), text(3, 19, "MODEL:"), text(3, 35, "BRAND:")});
  const Screen screen{.rows = 21, .cols = 50, .colour = kListColour, .help = "TABLE", .elements = elements};
  claim_pick_list(p, {.file = p.NAR, .key = NAR::BY_SERIAL1, .screen = screen, .first_row = 4, .rows = 17,
                      .bar_col = 3, .bar_width = 47,
                      .columns = {claim_column(p, 3, NAR::SERIAL), claim_column(p, 19, NAR::MODEL),
                                  claim_column(p, 35, NAR::BRAND)},
                      .locator = {.row = 3, .col = 3, .max = 15, .field = &NAR::SERIAL, .picture = "S15"}});
}

void SHO_REP_NAME(Morkavet& p) {
  std::vector<Element> elements = double_frame(21, 29);
  add(elements, {text(2, 3, "REPORT ON A SPECIFIC NAME"), text(3, 3, "NAME TO PRINT:")});
  const Screen screen{.rows = 21, .cols = 29, .colour = attr(LightGray, Black), .help = "TABLE",
                      .elements = elements};
  claim_pick_list(p, {.file = p.NAR, .key = NAR::BY_NAME, .screen = screen, .first_row = 5, .rows = 16,
                      .bar_col = 2, .bar_width = 27, .columns = {claim_column(p, 3, NAR::NAME)},
                      .locator = {.row = 4, .col = 3, .max = 25, .field = &NAR::NAME, .picture = "S25"}});
}

void SHO_RPT_DEAL(Morkavet& p) {
  std::vector<Element> elements = double_frame(21, 26);
  elements.push_back(text(3, 4, "DEALER:"));
  const Screen screen{.rows = 21, .cols = 26, .colour = attr(Yellow, Green), .help = "TABLE", .elements = elements};
  claim_pick_list(p, {.file = p.NAR, .key = NAR::BY_DEALER1, .screen = screen, .first_row = 4, .rows = 17,
                      .bar_col = 3, .bar_width = 22, .columns = {claim_column(p, 4, NAR::DEALER)},
                      .locator = {.row = 2, .col = 4, .max = 20, .field = &NAR::DEALER, .picture = "S20"}});
}

// ---- The listings ----------------------------------------------------------------

namespace {

// What every claim listing has: the claims of the chosen value (the value
// of `field` in the claim buffer) in `key` order, or, without a field, every
// claim; their invoice total; the customer's address or city where the
// listing shows one.
struct ClaimListing {
  Morkavet& p;
  const FieldDef* field;       // the chosen value's field; null: every claim
  std::string chosen;          // its value
  int64_t total = 0;           // of NAR:TOTAL, in cents
  std::string slot;            // the customer's address or city
  KeyedLookup customers;       // each customer read once per listing

  ClaimListing(Morkavet& pr, const FieldDef* f) : p(pr), field(f), customers(pr.CUS, CUS::BY_CUSTOMER) {
    if (field) chosen = p.NAR.rec.text(*field);
  }

  std::function<void(Record&)> limit() {
    if (!field) return {};
    return [this](Record& r) { r.set_text(*field, chosen); };
  }
  // Reads the customer of the claim in the buffer (cleared when none).
  void read_customer() { customers.find(p.NAR.rec.raw(NAR::NAME)); }
  std::function<void()> address() {
    return [this] {
      read_customer();
      slot = p.CUS.rec.text(CUS::ADDRESS);
    };
  }
  std::function<void()> city() {
    return [this] {
      read_customer();
      slot = city_of_customer(p);
    };
  }
  // Prints the claim's line and adds its total.
  std::function<void(Report&)> detail(const Section& line) {
    return [this, &line](Report& r) {
      r.print(line).ignore();
      total += p.NAR.rec.number(NAR::TOTAL);
    };
  }
  Var var(const FieldDef& f) { return field_var(p.NAR.rec, f); }
  ReportField text(int col, const FieldDef& f) { return copy_field(1, col, f.width, var(f)); }
  ReportField date(int col, const FieldDef& f) { return picture_field(1, col, "D", var(f)); }
  ReportField amount(int col) { return picture_field(1, col, "-####.##", var(NAR::TOTAL)); }
  // The closing line: the total at `col`.
  Section total_line(int col) { return Section("\r\n", {picture_field(1, col, "#,###.##", total)}); }
  ReportField page_number(int col) { return picture_field(1, col, "###", p.g.ReportPage); }
};

}  // namespace

// RPT_BRAND: the claims of one brand with the customer's address, in
// condensed print, switched back at the end.
void RPT_BRAND(Morkavet& p) {
  ClaimListing l(p, &NAR::BRAND);
  std::string company;
  const Section header(
      "\r\n\r\n\r\n"
      "NAME                      ADDRESS                   MODEL           SERIAL          DEALER               "
      "DATESERV   TOTAL\r\n\r\n",
      {copy_field(1, 54, 15, l.var(NAR::BRAND)), copy_field(2, 50, 25, company)});
  const Section line("\r\n", {l.text(1, NAR::NAME), copy_field(1, 27, 25, l.slot), l.text(53, NAR::MODEL),
                              l.text(69, NAR::SERIAL), l.text(85, NAR::DEALER), l.date(106, NAR::DATESERV),
                              l.amount(115)});
  const Section closing(columns({{114, "________"}}) + "\r\n" + columns({{96, "GRAND TOTAL"}}) + "\r\n",
                        {picture_field(2, 114, "#,###.##", l.total)});
  print_listing(p, {.file = p.NAR,
                    .key = NAR::BY_BRAND1,
                    .ask =
                        [&] {
                          p.read_setup();
                          company = center(p.SET.rec.text(SET::COMPANY), 25);
                          return true;
                        },
                    .title = Section("\x1b\x0f\r\n\r"),  // ESC SI: condensed print
                    .page_length = 52,
                    .header = header,
                    .line = line,
                    .footer = page_footer(2, {{58, "PAGE"}}, {l.page_number(63)}, true),
                    .limit = l.limit(),
                    .each_record = l.address(),
                    .detail = l.detail(line),
                    .closing = closing,
                    .epilogue = Section("\x12")});  // DC2: condensed print off
}

// RPT_DEALER: the claims of one dealer.
void RPT_DEALER(Morkavet& p) {
  ClaimListing l(p, &NAR::DEALER);
  const Section header(
      "\r\n\r\nBRAND           NAME                      MODEL           SERIAL          DATESERV   TOTAL\r\n\r\n",
      {copy_field(1, 29, 20, l.var(NAR::DEALER))});
  const Section line("\r\n", {l.text(1, NAR::BRAND), l.text(17, NAR::NAME), l.text(43, NAR::MODEL),
                              l.text(59, NAR::SERIAL), l.date(75, NAR::DATESERV), l.amount(84)});
  print_listing(p, {.file = p.NAR,
                    .key = NAR::BY_DEALER1,
                    .page_length = 54,
                    .header = header,
                    .line = line,
                    .footer = page_footer(1, {{44, "PAGE"}}, {l.page_number(49)}, false),
                    .limit = l.limit(),
                    .detail = l.detail(line),
                    .closing = l.total_line(83)});
}

// RPT_NAME: the claims of one customer name, in brand order.
void RPT_NAME(Morkavet& p) {
  ClaimListing l(p, &NAR::NAME);
  const Section header(
      "\r\n\r\n"
      "MODEL           SERIAL          DEALER               DATESERV   TOTAL\r\n"
      "_______________ _______________ ____________________ ________ _______\r\n",
      {copy_field(1, 1, 25, l.var(NAR::NAME))});
  const Section line("\r\n", {l.text(1, NAR::MODEL), l.text(17, NAR::SERIAL), l.text(33, NAR::DEALER),
                              l.date(54, NAR::DATESERV), l.amount(63)});
  print_listing(p, {.file = p.NAR,
                    .key = NAR::BY_NAME,
                    .page_length = 52,
                    .header = header,
                    .line = line,
                    .footer = page_footer(3, {{46, "PAGE"}}, {l.page_number(51)}, true),
                    .limit = l.limit(),
                    .detail = l.detail(line),
                    .closing = l.total_line(62)});
}

// RPT_MODEL: the claims of one model with the dates of purchase, of coming
// in and of service.
void RPT_MODEL(Morkavet& p) {
  ClaimListing l(p, &NAR::MODEL);
  const Section header(columns({{38, "Print By"}}) + "\r\n\r\n" +
                           "BRAND           NAME                      SERIAL          DEALER                "
                           "DATEPUR  DATEREQ DATESERV TOTAL\r\n\r\n",
                       {copy_field(1, 47, 15, l.var(NAR::MODEL))});
  const Section line("\r\n", {l.text(1, NAR::BRAND), l.text(17, NAR::NAME), l.text(43, NAR::SERIAL),
                              l.text(59, NAR::DEALER), l.date(80, NAR::DATEPUR), l.date(89, NAR::DATEREQ),
                              l.date(98, NAR::DATESERV), l.amount(107)});
  print_listing(p, {.file = p.NAR,
                    .key = NAR::BY_MODEL1,
                    .page_length = 53,
                    .header = header,
                    .line = line,
                    .footer = page_footer(2, {{82, "PAGE"}}, {l.page_number(87)}, true),
                    .limit = l.limit(),
                    .detail = l.detail(line),
                    .closing = l.total_line(106)});
}

// RPT_SERIAL: the claims of one serial number, in customer-name order,
// with the customer's city.
void RPT_SERIAL(Morkavet& p) {
  ClaimListing l(p, &NAR::SERIAL);
  const Section header(columns({{52, "Print By"}}) + "\r\n\r\n" +
                           "BRAND           NAME                      ADDRESS                   MODEL           "
                           "DEALER               DATESERV TOTAL\r\n\r\n",
                       {copy_field(1, 61, 15, l.var(NAR::SERIAL))});
  const Section line("\r\n", {l.text(1, NAR::BRAND), l.text(17, NAR::NAME), copy_field(1, 43, 20, l.slot),
                              l.text(69, NAR::MODEL), l.text(85, NAR::DEALER), l.date(106, NAR::DATESERV),
                              l.amount(115)});
  print_listing(p, {.file = p.NAR,
                    .key = NAR::BY_SERIAL,
                    .page_length = 53,
                    .header = header,
                    .line = line,
                    .footer = page_footer(2, {{85, "PAGE"}}, {l.page_number(90)}, true),
                    .limit = l.limit(),
                    .each_record = l.city(),
                    .detail = l.detail(line),
                    .closing = l.total_line(114)});
}

// RPT_CLAIM_NO: every claim in claim-number order; each page footer shows
// the total of the claims printed on that page.
void RPT_CLAIM_NO(Morkavet& p) {
  ClaimListing l(p, nullptr);
  const Section header(columns({{74, "Print Narda By Claim_no"}}) + "\r\n\r\n" +
                       "CLAIM #   NAME                      ADDRESS                   MODEL           SERIAL          "
                       "DATEPUR  DATEREQ DATESERV  TOTAL\r\n\r\n");
  const Section line("\r\n", {l.text(1, NAR::CLAIM_NO), l.text(11, NAR::NAME), copy_field(1, 37, 25, l.slot),
                              l.text(63, NAR::MODEL), l.text(79, NAR::SERIAL), l.date(95, NAR::DATEPUR),
                              l.date(104, NAR::DATEREQ), l.date(113, NAR::DATESERV), l.amount(122)});
  const Section footer("\r\n" + columns({{80, "PAGE"}}) + "\r\n\r\f\r",
                       {picture_field(1, 121, "#,###.##", l.total), picture_field(2, 85, "###", p.g.ReportPage)});
  print_listing(p, {.file = p.NAR,
                    .key = NAR::BY_CLAIM_NO,
                    .page_length = 53,
                    .header = header,
                    .line = line,
                    .footer = footer,
                    .each_record = l.address(),
                    .detail = [&](Report& r) {
                      // The footer that ends a page shows that page's sum;
                      // a claim that begins a page begins its sum.
                      const int16_t page = p.g.ReportPage;
                      r.print(line).ignore();
                      if (p.g.ReportPage != page) l.total = 0;
                      l.total += p.NAR.rec.number(NAR::TOTAL);
                    }});
}

}  // namespace brax
