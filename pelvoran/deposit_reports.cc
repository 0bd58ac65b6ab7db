// The printouts of a bank deposit: the listing of the current deposit
// (PRT_DEPOSIT) and the bank's deposit ticket, for the current deposit
// (DEPOSIT_SLIP) or for the deposit of a past date (DEPOSIT_SLI2). They
// show no progress window: the port window is their only question. Each
// reads one range of a key: from the selection value in the key field up
// to the first payment whose key field differs from it.
#include "pelvoran/program.h"

#include "record/keycode.h"
#include "screen/dialogs.h"
#include "screen/picture.h"
#include "screen/record_var.h"
#include "screen/report_run.h"

namespace brax {

namespace {

// Setup record 1 in the SET buffer; a blank record when the file has none.
void read_setup(Pelvoran& p) {
  if (!p.SET.get(1).ok()) p.SET.rec.clear();
}

// A text field of the setup record centred in 25 characters.
Var centred(Record& set, const FieldDef& f) {
  return Var::text_fn([&set, &f] { return center(set.text(f), 25); });
}

}  // namespace

void PRT_DEPOSIT(Pelvoran& p) {
  Record& pay = p.PAY.rec;
  int64_t check_total = 0, cash_total = 0, credit_total = 0, grand_total = 0;

  // Two line feeds, the company name from column 29, then "\r\n\n\r".
  const Section title("\n\n\r\n\n\r", {copy_field(3, 29, 25, field_var(p.SET.rec, SET::COMPANY))});
  const Section header(
      "Date     Check# Invoice#  Description                  Check     Cash   Credit\r\n"
      "-------- ------ --------- ------------------------- -------- -------- --------\r\n");
  const Section footer("\r\n\n\f");
  const Section detail("\r\n", {
      picture_field(1, 1, "D", field_var(pay, PAY::DATE)),
      copy_field(1, 10, 6, field_var(pay, PAY::CHECK_NO)),
      copy_field(1, 17, 9, field_var(pay, PAY::CLAIM_NO)),
      copy_field(1, 27, 25, field_var(pay, PAY::DESCRIPTION)),
      picture_field(1, 54, "####.##", field_var(pay, PAY::CHECK)),
      picture_field(1, 63, "####.##", field_var(pay, PAY::CASH)),
      picture_field(1, 72, "####.##", field_var(pay, PAY::CREDIT)),
  });
  const Section totals(columns({{50, "--------- --------- ---------"}}) + "\r\n" +
                           columns({{37, "SUB TOTALS"}}) + "\r\n" +
                           columns({{50, "---------"}}) + "\r\n" +
                           columns({{37, "GRAND TOTAL:"}}) + "\r\n",
                       {
                           picture_field(2, 50, "######.##", check_total),
                           picture_field(2, 60, "######.##", cash_total),
                           picture_field(2, 70, "######.##", credit_total),
                           picture_field(4, 50, "##,###.##", grand_total),
                       });

  ReportRun run{
      .file = p.PAY,
      .key = PAY::BY_DEPOSITED,
      .progress = false,
      .ask =
          [&] {
            if (!SELECT_PR(p.ui, p.g, PortMemory::Keep)) return false;  // Esc or EXIT: not printed
            read_setup(p);
            return true;
          },
      .title_layout = {.page_length = 58},
      .title = title,
      .listing = {.page_length = 54, .header = header, .footer = footer},
      .limit = [](Record& r) { r.set_text(PAY::DEPOSITED, "N"); },
      .detail =
          [&](Report& r) {
            r.print(detail).ignore();
            check_total += pay.number(PAY::CHECK);
            cash_total += pay.number(PAY::CASH);
            credit_total += pay.number(PAY::CREDIT);
          },
      .closing =
          [&](Report& r) {
            grand_total = check_total + cash_total + credit_total;
            r.print(totals).ignore();
          },
  };
  run_report(p.ui, p.g, run);
}

namespace {

// One line of the two tickets side by side: `left` in columns 1 to 27,
// `right` in 31 to 57, each closed by the "|" of the dotted cut line, and
// `beyond` after the second (the cut mark). No line end.
std::string tickets(std::string_view left, std::string_view right, std::string_view beyond = "") {
  std::string l(left), r(right);
  l.resize(27, ' ');
  r.resize(27, ' ');
  return l + "|  " + r + "|" + std::string(beyond);
}
std::string tickets(std::string_view both) { return tickets(both, both); }

// The deposit ticket twice on one sheet, one line per payment with a
// check: from where `position` puts the key while `in_range` holds. A
// sheet holds 33 checks and totals only its own.
void print_tickets(Pelvoran& p, const KeyDef& key, std::function<void()> position, std::function<bool()> in_range) {
  Record& pay = p.PAY.rec;
  Record& set = p.SET.rec;
  int64_t page_total = 0;  // the checks of the sheet being printed
  int32_t today = 0;       // the date printed on every sheet

  const Section header(
      tickets(columns({{7, "DEPOSIT TICKET"}})) + "\r\n" +
          tickets("") + "\r\n" +
          tickets("", "", "  Cut on dotted") + "\r\n" +
          tickets("", "", "  lines ──┐") + "\r\n" +
          tickets("", "", "          │") + "\r\n" +
          tickets("", "", "<─────────┘") + "\r\n" +
          tickets(columns({{1, "Checks"}, {19, "Amount"}})) + "\r\n" +
          tickets(std::string(17, '-') + " " + std::string(7, '-')) + "\r\n",
      {
          copy_field(3, 2, 25, centred(set, SET::COMPANY)),
          copy_field(3, 32, 25, centred(set, SET::COMPANY)),
          copy_field(5, 2, 25, centred(set, SET::YOUR_BANK)),
          copy_field(5, 32, 25, centred(set, SET::YOUR_BANK)),
          copy_field(6, 2, 25, centred(set, SET::BANK_CITY)),
          copy_field(6, 32, 25, centred(set, SET::BANK_CITY)),
      });
  const Section footer(
      tickets(columns({{17, "---------"}})) + "\r\n" +
          tickets("TOTAL CHECKS") + "\r\n" +
          tickets(columns({{1, "CURRENCY"}, {17, "_________"}})) + "\r\n" +
          tickets(columns({{1, "COIN"}, {17, "_________"}})) + "\r\n" +
          tickets(columns({{1, "TOTAL"}, {17, "_________"}})) + "\r\n" +
          tickets("Account#") + "\r\n" +
          tickets("") + "\r\n" +
          tickets("") + "\r\n" +
          tickets(columns({{17, "Page"}}), columns({{18, "Page"}})) + "\r\n" +
          std::string(27, '_') + "|__" + std::string(27, '_') + "|\r\n\n\f",
      {
          picture_field(2, 17, "##,###.##", page_total),
          picture_field(2, 47, "##,###.##", page_total),
          copy_field(7, 1, 15, field_var(set, SET::BANK_ACCOUNT)),
          copy_field(7, 31, 15, field_var(set, SET::BANK_ACCOUNT)),
          picture_field(7, 17, "D", today),
          picture_field(7, 48, "D", today),
          picture_field(9, 22, "###", p.g.ReportPage),
          picture_field(9, 53, "###", p.g.ReportPage),
      });
  const Section detail(tickets("") + "\r\n", {
      copy_field(1, 1, 17, field_var(pay, PAY::DESCRIPTION)),
      picture_field(1, 19, "####.##", field_var(pay, PAY::CHECK)),
      copy_field(1, 31, 17, field_var(pay, PAY::DESCRIPTION)),
      picture_field(1, 49, "####.##", field_var(pay, PAY::CHECK)),
  });
  const Section ruled(tickets("") + "\r\n");
  // The body ends at line 41 of the sheet (8 header lines, 33 checks).
  constexpr int kLastBodyLine = 41;

  ReportRun run{
      .file = p.PAY,
      .key = key,
      .progress = false,
      .ask =
          [&] {
            if (!SELECT_PR(p.ui, p.g, PortMemory::Keep)) return false;  // Esc or EXIT: not printed
            read_setup(p);
            return true;
          },
      .title_layout = {.page_length = 52},
      .title = Section("\r"),
      .listing = {.page_length = 33, .header = header, .footer = footer},
      .position = std::move(position),
      .pick =
          [&] {
            if (!in_range()) return Pick::End;
            return pay.number(PAY::CHECK) > 0 ? Pick::Pass : Pick::Skip;
          },
      .detail =
          [&](Report& r) {
            today = p.today();
            const int16_t line = p.g.ReportLine;
            r.print(detail).ignore();
            if (p.g.ReportLine <= line) page_total = 0;  // this check opened a new sheet
            page_total += pay.number(PAY::CHECK);
          },
      .closing =
          [&](Report& r) {
            while (p.g.ReportLine < kLastBodyLine && !r.stopped()) r.print(ruled).ignore();
            today = p.today();
          },
  };
  today = p.today();
  run_report(p.ui, p.g, run);
}

}  // namespace

void DEPOSIT_SLIP(Pelvoran& p) {
  Record& pay = p.PAY.rec;
  print_tickets(
      p, PAY::BY_DEPOSITED,
      [&] {
        pay.set_text(PAY::DEPOSITED, "N");
        p.PAY.set_from(PAY::BY_DEPOSITED).ignore();
      },
      [&] { return same_key_text(pay.raw(PAY::DEPOSITED), "N"); });
}

void DEPOSIT_SLI2(Pelvoran& p) {
  Record& pay = p.PAY.rec;
  print_tickets(
      p, PAY::BY_DEP_DESC,
      [&] {
        pay.set_long(PAY::DATEDEP, p.g.DateTo);
        p.PAY.set_from(PAY::BY_DEP_DESC).ignore();
      },
      [&] { return pay.get_long(PAY::DATEDEP) == p.g.DateTo; });
}

}  // namespace brax
