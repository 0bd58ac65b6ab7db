// Lists of the unpaid orders (NAR:PAID "N"): every order by status with
// its parts vendor (132 columns), the sets still waiting for repair by
// date in, the billed invoices per customer and the submitted warranty
// claims per brand, both with subtotals and the total due.
#include <string>

#include "record/lookup.h"
#include "reports/layout.h"
#include "reports/program.h"
#include "screen/picture.h"
#include "screen/record_var.h"
#include "screen/report_run.h"

namespace brax {

namespace {

void unpaid(Record& r) { r.set_text(NAR::PAID, "N"); }

bool port_chosen(Reports& p) {
  SELECT_PR(p);
  return p.PrintGo != "N";
}

const char* const kFormFeedFooter = "\r\n\r\f\r";

}  // namespace

// BY_STATUS: a heading per status, the orders under it by status date.
// The condensed-print code opens every page, since each page footer puts
// the printer back to 10 characters per inch.
void BY_STATUS(Reports& p) {
  Record& nar = p.NAR.rec;
  Record& set = p.SET.rec;
  std::string status;  // centred in 20
  std::string make;    // the first 14 characters of the brand
  std::string vendor;  // of the parts order

  const Section title(numbered_lines(4, {{3, columns({{63, "BY STATUS"}})}, {4, columns({{67, "-"}})}}),
                      {copy_field(1, 1, 30, field_var(set, SET::CPI_17)), picture_field(4, 58, "D", p.g.DateFrom),
                       picture_field(4, 69, "D", p.g.DateTo)});
  const Section header("\r", {copy_field(1, 1, 30, field_var(set, SET::CPI_17))});
  const Section footer(std::string("\r\n\r\f\r"), {copy_field(1, 1, 30, field_var(set, SET::CPI_10))});
  const Section group_header(
      numbered_lines(5, {{1, rule(132)},
                         {4, "CLAIM#    TECHNICIAN      CUSTOMER                  IN SHOP  STATUS   MAKE           "
                             "MODEL           PART PO#   VENDOR"},
                         {5, "--------- --------------- ------------------------- -------- -------- -------------- "
                             "--------------- ---------- --------------------"},
                         {3, rule(132)}}),
      {copy_field(2, 58, 20, status)});
  const Section detail("\r\n", {
                                   copy_field(1, 1, 9, field_var(nar, NAR::CLAIM_NO)),
                                   copy_field(1, 11, 15, field_var(nar, NAR::TECH)),
                                   copy_field(1, 27, 25, field_var(nar, NAR::NAME)),
                                   picture_field(1, 53, "D", field_var(nar, NAR::DATEREQ)),
                                   picture_field(1, 62, "D", field_var(nar, NAR::STATUS_DATE)),
                                   copy_field(1, 71, 14, make),
                                   copy_field(1, 86, 15, field_var(nar, NAR::MODEL)),
                                   copy_field(1, 102, 10, field_var(nar, NAR::PURCH_ORD_NO)),
                                   copy_field(1, 113, 20, vendor),
                               });
  const Section line_end("\r");
  KeyedLookup orders(p.ORD, ORD::BY_PO_NO);
  ReportRun run{
      .file = p.NAR,
      .key = NAR::BY_STATUS,
      .ask =
          [&] {
            read_setup(p);
            CHOOSE_DATE(p);
            return p.PrintGo != "N";
          },
      .title = title,
      .listing = {.page_length = 57, .header = header, .footer = footer},
      .limit = unpaid,
      .detail =
          [&](Report& r) {
            make = nar.text(NAR::BRAND).substr(0, 14);
            // A blank purchase order number is no order at all.
            const std::string po = nar.text(NAR::PURCH_ORD_NO);
            if (po.empty() || !orders.find(po)) p.ORD.rec.clear();
            vendor = p.ORD.rec.text(ORD::VENDOR);
            r.print(detail).ignore();
          },
      .groups = {{.value = [&] { return nar.text(NAR::STATUS); },
                  .header =
                      [&](Report& r) {
                        status = center(nar.text(NAR::STATUS), 20);
                        r.print(group_header).ignore();
                      },
                  .footer = [&](Report& r) { r.print(line_end).ignore(); }}},
      .closing = [&](Report& r) { r.print(line_end).ignore(); },
  };
  run_report(p.ui, p.g, run);
}

// PRINT_NOTPD: the unpaid orders with nothing charged yet but perhaps the
// safety check, by date in; each page footer counts the sets on its page.
void PRINT_NOTPD(Reports& p) {
  Record& nar = p.NAR.rec;
  int64_t on_page = 0;  // sets printed on the current page
  const Section title(numbered_lines(3, {{1, columns({{21, "SETS THAT HAVE NOT BEEN REPAIRED"}})},
                                         {3, "IN ORDER BY DATE IN SHOP."}}));
  const Section header(numbered_lines(4, {{2, "DATE IN  CUSTOMER                  BRAND           TYPE"},
                                          {3, "PROMISED COMPLAINT                                     MODEL"},
                                          {4, "-------- --------------------------------------------------------------------"}}));
  const Section footer("\r\n" + columns({{119, "PAGE"}}) + kFormFeedFooter,
                       {picture_field(1, 1, "####", on_page), picture_field(2, 124, "###", p.g.ReportPage)});
  const Section detail(numbered_lines(3, {{3, std::string(77, '-')}}),
                       {
                           picture_field(1, 1, "D", field_var(nar, NAR::DATEREQ)),
                           copy_field(1, 10, 25, field_var(nar, NAR::NAME)),
                           copy_field(1, 36, 15, field_var(nar, NAR::BRAND)),
                           copy_field(1, 52, 20, field_var(nar, NAR::TYPE)),
                           picture_field(2, 1, "D", field_var(nar, NAR::PROMISED)),
                           copy_field(2, 10, 45, field_var(nar, NAR::COMPLAINT)),
                           copy_field(2, 56, 15, field_var(nar, NAR::MODEL)),
                       });
  int64_t safety = 0;
  ReportRun run{
      .file = p.NAR,
      .key = NAR::BY_PAID,
      .ask =
          [&] {
            if (!port_chosen(p)) return false;
            read_setup(p);
            safety = p.SET.rec.number(SET::SAFETY);
            return true;
          },
      .title = title,
      .listing = {.page_length = 52, .header = header, .footer = footer},
      .limit = unpaid,
      .pick =
          [&] {
            const int64_t balance = nar.number(NAR::BALANCE);
            return balance == 0 || balance == safety ? Pick::Pass : Pick::Skip;
          },
      .detail =
          [&](Report& r) {
            const int16_t before = p.g.ReportLine;
            r.print(detail).ignore();
            if (p.g.ReportLine <= before) on_page = 0;  // printed on a new page
            ++on_page;
          },
      .closing = [&](Report& r) { r.print(Section("\r")).ignore(); },
  };
  run_report(p.ui, p.g, run);
}

namespace {

// The heads of the billed and the submitted lists: the first line, and
// the labour and parts heads (submitted claims only).
Section billing_header(const char* first, bool labor_parts) {
  return Section(numbered_lines(5, {{1, first},
                                    {3, labor_parts ? columns({{62, "LABOR    PARTS"}}) : std::string()},
                                    {4, "DATE      BRAND           MODEL#          SERIAL#          PAYMNTS  BALANCE"},
                                    {5, "--------  --------------- --------------- --------------- -------- --------"}}));
}

// The total due under both lists. Credits can make it negative: it has a
// place for the sign before its digits.
Section total_due(int64_t& total) {
  return Section(columns({{50, "--------------------------"}}) + "\r\n" + columns({{50, "TOTAL AMOUNT DUE:"}}) + "\r\n",
                 {picture_field(2, 68, "-####.##", total)});
}

}  // namespace

// PRINT_BILLED: the unpaid invoices with a statement date, per customer,
// with a subtotal per customer and the total due.
void PRINT_BILLED(Reports& p) {
  Record& nar = p.NAR.rec;
  int64_t subtotal = 0, total = 0;
  const Section group_header("\r\n", {copy_field(1, 1, 25, field_var(nar, NAR::NAME))});
  const Section detail("\r\n", {
                                   picture_field(1, 1, "D", field_var(nar, NAR::DATESERV)),
                                   copy_field(1, 11, 15, field_var(nar, NAR::BRAND)),
                                   copy_field(1, 27, 15, field_var(nar, NAR::MODEL)),
                                   copy_field(1, 43, 15, field_var(nar, NAR::SERIAL)),
                                   picture_field(1, 59, "#,###.##", field_var(nar, NAR::TOTAL_PAYMNT)),
                                   picture_field(1, 68, "-####.##", field_var(nar, NAR::BALANCE)),
                               });
  const Section group_footer("\r\n", {picture_field(1, 66, "-##,###.##", subtotal)});
  const Section closing = total_due(total);
  ReportRun run{
      .file = p.NAR,
      .key = NAR::BY_PAID_NAME,
      .ask = [&] { return port_chosen(p); },
      .title = Section("\r"),
      .listing = {.page_length = 53,
                  .header = billing_header("Listing of all invoices with a date in Statement field.", false),
                  .footer = Section(kFormFeedFooter)},
      .limit = unpaid,
      .pick = [&] { return nar.get_long(NAR::BILLED) != 0 ? Pick::Pass : Pick::Skip; },
      .detail =
          [&](Report& r) {
            r.print(detail).ignore();
            subtotal += nar.number(NAR::BALANCE);
            total += nar.number(NAR::BALANCE);
          },
      .groups = {{.value = [&] { return nar.text(NAR::NAME); },
                  .header =
                      [&](Report& r) {
                        subtotal = 0;
                        r.print(group_header).ignore();
                      },
                  .footer = [&](Report& r) { r.print(group_footer).ignore(); }}},
      .closing = [&](Report& r) { r.print(closing).ignore(); },
  };
  run_report(p.ui, p.g, run);
}

// PRINT_SUBMIS: the unpaid invoices whose warranty claim was submitted,
// per brand (and model within it), with a subtotal per brand and the
// total due.
void PRINT_SUBMIS(Reports& p) {
  Record& nar = p.NAR.rec;
  int64_t subtotal = 0, total = 0;
  const Section brand_header("\r\n", {copy_field(1, 11, 15, field_var(nar, NAR::BRAND))});
  const Section detail(numbered_lines(2, {{2, columns({{27, "CLAIM#"}})}}),
                       {
                           picture_field(1, 1, "D", field_var(nar, NAR::DATESERV)),
                           copy_field(1, 27, 15, field_var(nar, NAR::MODEL)),
                           copy_field(1, 43, 15, field_var(nar, NAR::SERIAL)),
                           picture_field(1, 60, "####.##", field_var(nar, NAR::LABOR)),
                           picture_field(1, 69, "####.##", field_var(nar, NAR::PARTS)),
                           copy_field(2, 1, 25, field_var(nar, NAR::NAME)),
                           copy_field(2, 34, 9, field_var(nar, NAR::CLAIM_NO)),
                           picture_field(2, 59, "#,###.##", field_var(nar, NAR::TOTAL_PAYMNT)),
                           picture_field(2, 68, "-####.##", field_var(nar, NAR::BALANCE)),
                       });
  const Section brand_footer(std::string(75, '-') + "\r\n\r\n", {picture_field(2, 66, "-##,###.##", subtotal)});
  const Section closing = total_due(total);
  ReportRun run{
      .file = p.NAR,
      .key = NAR::BY_PAID_BRAN,
      .ask = [&] { return port_chosen(p); },
      .title = Section("\r"),
      .listing = {.page_length = 53,
                  .header = billing_header("Listing of all invoices with a date in Claims Submitted", true),
                  .footer = Section(kFormFeedFooter)},
      .limit = unpaid,
      .pick = [&] { return nar.get_long(NAR::CLAIM_SENT) != 0 ? Pick::Pass : Pick::Skip; },
      .detail =
          [&](Report& r) {
            r.print(detail).ignore();
            subtotal += nar.number(NAR::BALANCE);
            total += nar.number(NAR::BALANCE);
          },
      .groups = {{.value = [&] { return nar.text(NAR::BRAND); },
                  .header =
                      [&](Report& r) {
                        subtotal = 0;
                        r.print(brand_header).ignore();
                      },
                  .footer = [&](Report& r) { r.print(brand_footer).ignore(); }},
                 {.value = [&] { return nar.text(NAR::MODEL); }}},
      .closing = [&](Report& r) { r.print(closing).ignore(); },
  };
  run_report(p.ui, p.g, run);
}

}  // namespace brax
