// The technician activity report: technician by technician, each on a
// page of its own, the orders taken in within the dates with what the
// technician collected. TECH_PELVORA lists the unpaid orders, TECH_ALL all
// of them in the key's order (unpaid first, then paid).
#include <string>

#include "reports/layout.h"
#include "reports/program.h"
#include "screen/record_var.h"
#include "screen/report_run.h"

namespace brax {

namespace {

void technician_report(Reports& p, bool unpaid_only) {
  Record& nar = p.NAR.rec;
  std::string phone;     // the technician's, per group
  std::string customer;  // the first 20 characters of the name
  std::string address;   // the customer's street
  int64_t collected = 0; // cash + check + credit

  const Section header(
      numbered_lines(5, {{1, columns({{25, "┌" + rule(30) + "┐"}})},
                         {2, columns({{25, "│  TECHNICIAN ACTIVITY REPORT  │"}})},
                         {3, columns({{25, "└" + rule(30) + "┘"}})},
                         {4, columns({{29, "FROM"}, {43, "TO"}})}}),
      {picture_field(4, 34, "D", p.g.DateFrom), picture_field(4, 46, "D", p.g.DateTo)});
  const Section footer("\r\n\r\f\r");
  // The heads' rule stops at 80 columns: an 81st would wrap on the printer.
  const Section group_header(
      numbered_lines(8, {{1, rule(80)},
                         {3, columns({{20, "TECHNICIAN:"}})},
                         {5, rule(80)},
                         {7, "CLAIM#    CUSTOMER             ADDRESS                   DATE IN  DATE SERV WARR"},
                         {8, "--------- -------------------- ------------------------- -------- --------- ----"}}),
      {copy_field(3, 33, 15, field_var(nar, NAR::TECH)), copy_field(3, 49, 15, phone)});
  const Section detail(
      numbered_lines(4, {{2, columns({{21, "TYPE UNIT:"}, {57, "INVOICE BALANCE:"}})},
                         {3, columns({{1, "TECHNICIAN COLLECTED: CASH:"}, {36, "CHECK:"}, {50, "CREDIT:"}, {67, "TOTAL:"}})},
                         {4, rule(80)}}),
      {
          copy_field(1, 1, 9, field_var(nar, NAR::CLAIM_NO)),
          copy_field(1, 11, 20, customer),
          copy_field(1, 32, 25, address),
          picture_field(1, 58, "D", field_var(nar, NAR::DATEREQ)),
          picture_field(1, 67, "D", field_var(nar, NAR::DATESERV)),
          copy_field(1, 76, 5, field_var(nar, NAR::WARRANTY)),
          copy_field(2, 1, 15, field_var(nar, NAR::STATUS)),
          copy_field(2, 31, 20, field_var(nar, NAR::TYPE)),
          picture_field(2, 73, "-####.##", field_var(nar, NAR::BALANCE)),
          picture_field(3, 28, "####.##", field_var(nar, NAR::TECH_CASH)),
          picture_field(3, 42, "####.##", field_var(nar, NAR::TECH_CHECK)),
          picture_field(3, 57, "####.##", field_var(nar, NAR::TECH_CREDIT)),
          picture_field(3, 74, "####.##", collected),
      });
  const Section group_footer("\r\n");
  const Section line_end("\r");
  KeyedLookup customers(p.CUS, CUS::BY_CUSTOMER);

  ReportRun run{
      .file = p.NAR,
      .key = NAR::BY_TECH,
      .ask =
          [&] {
            CHOOSE_DATE(p);
            return p.PrintGo != "N";
          },
      .title = line_end,
      .listing = {.page_length = 52, .header = header, .footer = footer},
      // The orders without a technician come first under each PAID value:
      // the run jumps over all of them at the first.
      .pick =
          [&] {
            if (nar.text(NAR::TECH).empty()) return Pick::SkipTo;
            return in_dates(p, nar.get_long(NAR::DATEREQ)) ? Pick::Pass : Pick::Skip;
          },
      .skip_to = [](Record& r) { r.clear(NAR::NAME, Fill::Highest); },
      .detail =
          [&](Report& r) {
            const std::string name = nar.text(NAR::NAME);
            customer = name.substr(0, 20);
            find_customer(p, customers, name);
            address = p.CUS.rec.text(CUS::ADDRESS);
            collected = nar.number(NAR::TECH_CASH) + nar.number(NAR::TECH_CHECK) + nar.number(NAR::TECH_CREDIT);
            r.print(detail).ignore();
          },
      .groups = {{.value = [&] { return nar.text(NAR::TECH); },
                  .header =
                      [&](Report& r) {
                        p.REP.rec.clear();
                        p.REP.rec.set_text(REP::TECHNICIAN, nar.text(NAR::TECH));
                        if (nar.text(NAR::TECH).empty() || !p.REP.get(REP::BY_TECH).ok()) p.REP.rec.clear();
                        phone = p.REP.rec.text(REP::TECH_PHONE);
                        r.print(group_header).ignore();
                      },
                  .footer = [&](Report& r) { r.print(group_footer).ignore(); }}},
      .new_page_per_group = true,
      .closing = [&](Report& r) { r.print(line_end).ignore(); },
  };
  if (unpaid_only) run.limit = [](Record& r) { r.set_text(NAR::PAID, "N"); };
  run_report(p.ui, p.g, run);
}

}  // namespace

void TECH_PELVORA(Reports& p) { technician_report(p, true); }

void TECH_ALL(Reports& p) { technician_report(p, false); }

}  // namespace brax
