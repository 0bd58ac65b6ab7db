// Service-contract reports: the contracts expiring in the dates, one
// renewal notice per expiring contract (each customer from a new page),
// and what the invoices done under contracts cost, per contract number and
// per serial number.
#include <string>

#include "record/lookup.h"
#include "reports/layout.h"
#include "reports/program.h"
#include "screen/picture.h"
#include "screen/record_var.h"
#include "screen/report_run.h"

namespace brax {

namespace {

// Runs the date prompt, which leaves the answer in p.PrintGo; every answer except "N" lets the
// report go on.
bool dates_chosen(Reports& p) {
  CHOOSE_DATE(p);
  return p.PrintGo != "N";
}

}  // namespace

// CONTRACT_LIS: the contracts expiring in the dates, in expiry order, and
// their count. The column heads stand on the first page only.
void CONTRACT_LIS(Reports& p) {
  // The sections refer to this record's fields through field_var, and the position and pick steps
  // read and set the same record, so every step sees the contract now current in the run.
  Record& wrd = p.WRD.rec;
  // Grows by one for each printed contract and is what the closing section prints under COUNT.
  int64_t count = 0;
  const Section title(
      numbered_lines(7, {{1, "WARRANTY SERVICE CONTRACT LISTING"},
                         {3, columns({{1, "EXPIRING            FROM:"}, {36, "TO"}})},
                         {6, "CUSTOMER                  BRAND           TYPE UNIT                 EXPIRES"},
                         {7, "_________________________ _______________ _________________________ ________"}}),
      {picture_field(3, 27, "D", p.g.DateFrom), picture_field(3, 39, "D", p.g.DateTo)});
  // One line per contract, ended by CR LF; customer, brand and type fill columns 1, 27 and 43, 25,
  // 15 and 25 wide, and the expiry date starts at 69.
  const Section detail("\r\n", {
                                   copy_field(1, 1, 25, field_var(wrd, WRD::CUSTOMER)),
                                   copy_field(1, 27, 15, field_var(wrd, WRD::BRAND)),
                                   copy_field(1, 43, 25, field_var(wrd, WRD::TYPE)),
                                   picture_field(1, 69, "D", field_var(wrd, WRD::EXPIRES)),
                               });
  // The "###,###" picture shows the count with a thousands separator.
  const Section closing("COUNT:\r\n", {picture_field(1, 8, "###,###", count)});
  // The page header is a bare carriage return, so the column heads of the title print once; each
  // page ends with CR LF and a form feed.
  ReportRun run{
      .file = p.WRD,
      .key = WRD::BY_EXPIRES,
      .ask = [&] { return dates_chosen(p); },
      .title = title,
      .listing = {.page_length = 57, .header = Section("\r"), .footer = Section("\r\n\f")},
      // The key is in expiry order: the run starts at the first date and
      // ends after the last.
      .position =
          [&] {
            // The key field is set to DateFrom before set_from, so reading starts at the first
            // contract that expires on or after that date.
            wrd.set_long(WRD::EXPIRES, p.g.DateFrom);
            p.WRD.set_from(WRD::BY_EXPIRES).ignore();
          },
      .pick =
          [&] {
            const int32_t expires = wrd.get_long(WRD::EXPIRES);
            // Every later entry in this key expires later still, so End stops the run instead of
            // skipping through the rest of the file.
            if (expires > p.g.DateTo) return Pick::End;
            return in_dates(p, expires) ? Pick::Pass : Pick::Skip;
          },
      .detail =
          [&](Report& r) {
            // The contract is printed before it is counted, so count always equals the number of
            // detail lines printed.
            r.print(detail).ignore();
            ++count;
          },
      .closing = [&](Report& r) { r.print(closing).ignore(); },
  };
  run_report(p.ui, p.g, run);
}

// PRINT_RENEWA: a notice of 52 lines for every contract expiring in the
// dates, in customer order; a page holds one notice, and each customer
// starts on a new page.
void PRINT_RENEWA(Reports& p) {
  Record& wrd = p.WRD.rec;
  Record& set = p.SET.rec;
  // Filled once in ask from the setup record, so every notice shows the same fax line.
  std::string fax_label, fax;             // "FAX:" and the number, or blanks
  std::string address, city, state;       // of the contract holder
  std::string extent, coverage_word;      // "  FULL" "COVERAGE", or the word and "ONLY"
  // The side of a drawn box; seven spaces separate it from the text inside.
  const std::string bar = "│";
  const std::string seven(7, ' ');
  const Section notice(
      numbered_lines(
          52,
          {{2, rule(80)},
           {3, "SERVICE CONTRACT RENEWAL NOTICE"},
           {4, rule(80)},
           {6, columns({{3, "┌" + rule(29) + "┐"}})},
           {7, columns({{3, bar}, {33, bar + seven + "Your service contract is due to"}})},
           {8, columns({{3, bar}, {33, bar + seven + "expire on"}, {59, "."}})},
           {9, columns({{3, bar}, {33, bar}})},
           {10, columns({{3, bar}, {33, bar + seven + "Please send your payment with this"}})},
           {11, columns({{3, bar}, {33, bar + seven + "form completed by"}, {67, "."}})},
           {12, columns({{3, "└" + rule(29) + "┘"}})},
           {13, columns({{9, "┌" + rule(36) + "┐"}})},
           {14, columns({{9, bar}, {46, bar}})},
           {15, columns({{9, bar}, {46, bar}})},
           {16, columns({{9, bar}, {32, ","}, {46, bar}})},
           {17, columns({{9, "└" + rule(36) + "┘"}})},
           {18, columns({{54, "Amount Due:"}})},
           {19, rule(80)},
           {20, columns({{26, "SERVICE CONTRACT RENEWAL NOTICE"}})},
           {21, rule(80)},
           {22, "CONTRACT#"},
           {23, columns({{3, "┌" + rule(37) + "┐"}})},
           {24, columns({{3, bar + " BRAND   :"}, {41, bar}})},
           {25, columns({{3, bar + " MODEL   :"}, {41, bar}})},
           {26, columns({{3, bar + " SERIAL# :"}, {41, bar}})},
           {27, columns({{3, bar + " TYPE    :"}, {41, bar}})},
           {28, columns({{3, "└" + rule(37) + "┘"}})},
           {29, "DATE DUE:"},
           {31, "RENEWAL FEE:"},
           {33, columns({{1, "PERIOD:"}, {13, "MONTHS"}})},
           {35, columns({{1, "COVERAGE TYPE:"}, {24, "-"}})},
           {37, "WE ACCEPT:"},
           {39, rule(80)},
           {40, "PLEASE COMPLETE BELOW:"},
           {41, rule(80)},
           {43, "CREDIT CARD TYPE: _________________"},
           {45, "CREDIT CARD NUMBER _ _ _ _  _ _ _ _  _ _ _ _  _ _ _ _"},
           {47, "EXPIRES: _ _ / _ _"},
           {49, "NAME AS IT APPEARS ON CREDIT CARD _________________________________"},
           {51, "CARD HOLDER'S SIGNATURE_________________________________  DATE ____________"},
           {52, rule(80)}}),
      {
          // The printer's wide-print codes, as the setup stores them.
          copy_field(2, 81, 30, field_var(set, SET::CPI_5_BEGIN)),
          copy_field(3, 32, 30, field_var(set, SET::CPI_5_END)),
          copy_field(7, 6, 25, field_var(set, SET::COMPANY)),
          copy_field(8, 6, 25, field_var(set, SET::ADDRESS)),
          picture_field(8, 51, "D", field_var(wrd, WRD::EXPIRES)),
          copy_field(9, 6, 25, field_var(set, SET::CITY_STA_ZIP)),
          copy_field(10, 6, 25, field_var(set, SET::PHONE)),
          copy_field(11, 6, 4, fax_label),
          copy_field(11, 11, 13, fax),
          picture_field(11, 59, "D", field_var(wrd, WRD::EXPIRES)),
          copy_field(14, 12, 25, field_var(wrd, WRD::CUSTOMER)),
          copy_field(15, 12, 25, address),
          copy_field(16, 12, 20, city),
          copy_field(16, 34, 2, state),
          picture_field(16, 38, "N_05", field_var(p.CUS.rec, CUS::ZIP)),
          picture_field(18, 66, "####.##", field_var(wrd, WRD::RENEWAL_FEE)),
          copy_field(22, 12, 15, field_var(wrd, WRD::CONTRACT_NO)),
          copy_field(24, 14, 15, field_var(wrd, WRD::BRAND)),
          copy_field(25, 14, 15, field_var(wrd, WRD::MODEL)),
          copy_field(26, 14, 15, field_var(wrd, WRD::SERIAL)),
          copy_field(27, 14, 25, field_var(wrd, WRD::TYPE)),
          picture_field(29, 11, "D", field_var(wrd, WRD::EXPIRES)),
          picture_field(31, 14, "####.##", field_var(wrd, WRD::RENEWAL_FEE)),
          picture_field(33, 9, "###", field_var(wrd, WRD::PERIOD)),
          copy_field(35, 16, 8, field_var(wrd, WRD::COVERAGE)),
          copy_field(35, 25, 5, extent),
          copy_field(35, 31, 8, coverage_word),
          copy_field(37, 12, 50, field_var(set, SET::CRED_CARDS)),
      });
  // A bare carriage return, used as the title, the page header, the group header and the closing.
  const Section line_end("\r");
  // Both lookups are made once and serve every notice: customers by name, cities by zip.
  KeyedLookup customers(p.CUS, CUS::BY_CUSTOMER), cities(p.CIT, CIT::BY_ZIP);
  ReportRun run{
      .file = p.WRD,
      .key = WRD::BY_CUSTOMER,
      .ask =
          [&] {
            // When the date prompt is declined the run stops before the setup is read.
            if (!dates_chosen(p)) return false;
            // Loads the setup record whose company, codes and card list every notice prints.
            read_setup(p);
            // A fax number without a digit is no fax number.
            const std::string stored = set.text(SET::FAX);
            // A stored value such as "NONE" has no digit, so both the label and the number print
            // blank.
            const bool has_fax = stored.find_first_of("0123456789") != std::string::npos;
            fax_label = has_fax ? "FAX:" : "";
            fax = has_fax ? Picture::of("P(###)###-####").format_text(stored) : "";
            return true;
          },
      .title = line_end,
      .listing = {.page_length = 57, .header = line_end, .footer = Section("\r\n\f")},
      .pick = [&] { return in_dates(p, wrd.get_long(WRD::EXPIRES)) ? Pick::Pass : Pick::Skip; },
      .detail =
          [&](Report& r) {
            // The customer is found by the contract's customer name and the city afterwards;
            // address, city and state are copied into the strings the notice's fields refer to.
            find_customer(p, customers, wrd.text(WRD::CUSTOMER));
            address = p.CUS.rec.text(CUS::ADDRESS);
            find_city(p, cities);
            city = p.CIT.rec.text(CIT::CITY);
            state = p.CIT.rec.text(CIT::STATE);
            const std::string word = wrd.text(WRD::EXTENT);
            // Right-aligns the word in five columns: "FULL" becomes " FULL"; a word of five or
            // more characters gets no padding.
            extent = std::string(5 - std::min<size_t>(word.size(), 5), ' ') + word;
            // "FULL" reads FULL COVERAGE; any other word is followed by ONLY.
            coverage_word = word == "FULL" ? "COVERAGE" : "ONLY";
            r.print(notice).ignore();
          },
      .groups = {{.value = [&] { return wrd.text(WRD::CUSTOMER); },
                  .header = [&](Report& r) { r.print(line_end).ignore(); },
                  .footer = [&](Report& r) { r.print(Section("\r\n")).ignore(); }}},
      .new_page_per_group = true,
      .closing = [&](Report& r) { r.print(line_end).ignore(); },
  };
  // Each customer group opens on a new page, and each notice fills 52 of the page's 57 lines.
  run_report(p.ui, p.g, run);
}

// SPEND: the invoices done under each contract number, their total and
// what the contract cost when it was sold.
void SPEND(Reports& p) {
  Record& nar = p.NAR.rec;
  // Truncated copies, so the names fit their 24 and 11 columns in the detail line.
  std::string name, type;  // the first 24 and 11 characters
  int64_t group_total = 0;
  const Section title(numbered_lines(4, {{3, columns({{29, "WARRANTY CERTIFICATE ACTIVITY REPORT"}})},
                                         {4, columns({{22, "REPORT SHOWS TOTAL INVOICES PER CERTIFICATE NUMBER"}})}}));
  // The column heads repeat at the top of every page.
  const Section header("CERTIFICATE NUMBER        CUSTOMER                             DATE SVC\r\n");
  // The page number's line ends as every printed line does, so the next
  // page's heads start at column 1; a blank line feed follows.
  const Section footer(columns({{37, "PAGE"}}) + "\r\n\n", {picture_field(1, 42, "###", p.g.ReportPage)});
  const Section detail("\r\n", {
                                   copy_field(1, 1, 15, field_var(nar, NAR::CERTIFICATE)),
                                   copy_field(1, 27, 24, name),
                                   copy_field(1, 52, 11, type),
                                   picture_field(1, 64, "D", field_var(nar, NAR::DATESERV)),
                                   picture_field(1, 73, "-####.##", field_var(nar, NAR::TOTAL)),
                               });
  const Section group_footer(numbered_lines(3, {{1, columns({{49, "-------------- -------  --------"}})},
                                                {2, columns({{49, "Original Cost:"}})},
                                                {3, rule(80)}}),
                             {picture_field(2, 64, "####.##", field_var(p.WRD.rec, WRD::ORIG_COST)),
                              picture_field(2, 72, "-#,###.##", group_total)});
  const Section line_end("\r");
  // The groups come in certificate order, so their contracts are found in
  // windows of the contract number key read in that order.
  OrderedLookup contracts(p.WRD, WRD::BY_CONTRACT);
  ReportRun run{
      .file = p.NAR,
      .key = NAR::BY_CERTIFICA,
      .ask = [&] {
        // This report asks no dates: SELECT_PR decides whether it runs, and every claim with a
        // certificate is listed.
        SELECT_PR(p);
        return p.PrintGo != "N";
      },
      .title = title,
      .listing = {.page_length = 55, .header = header, .footer = footer},
      // The claims without a certificate (most of them) stand together
      // in the key: the run jumps over them at the first.
      .pick = [&] { return nar.text(NAR::CERTIFICATE).empty() ? Pick::SkipTo : Pick::Pass; },
      .detail =
          [&](Report& r) {
            // substr keeps at most 24 characters, and a shorter name stays as it is.
            name = nar.text(NAR::NAME).substr(0, 24);
            type = nar.text(NAR::TYPE).substr(0, 11);
            r.print(detail).ignore();
            // Added after printing, so the group footer's total covers exactly the lines printed
            // in the group.
            group_total += nar.number(NAR::TOTAL);
          },
      .groups = {{.value = [&] { return nar.text(NAR::CERTIFICATE); },
                  .header =
                      [&](Report& r) {
                        // Reset at each certificate's header, so one group's total never carries
                        // into the next.
                        group_total = 0;
                        r.print(line_end).ignore();
                      },
                  .footer =
                      [&](Report& r) {
                        // The contract of the group's last claim; none: cost 0.
                        const std::string certificate = nar.text(NAR::CERTIFICATE);
                        // A blank certificate skips the lookup; when no contract is found the
                        // cleared record makes the cost print as zero instead of the previous
                        // group's.
                        if (certificate.empty() || !contracts.find(certificate)) p.WRD.rec.clear();
                        r.print(group_footer).ignore();
                      }}},
      .closing = [&](Report& r) { r.print(line_end).ignore(); },
  };
  run_report(p.ui, p.g, run);
}

// SPEND_ITEM: the invoices done under contracts in the dates, per serial
// number, with their total.
void SPEND_ITEM(Reports& p) {
  // The claim record that the detail, group and pick steps read.
  Record& nar = p.NAR.rec;
  std::string type;  // the first 15 characters
  int64_t group_total = 0;
  const Section title(
      numbered_lines(5, {{2, columns({{23, "WARRANTY CERTIFICATE ACTIVITY REPORT"}})},
                         {3, columns({{15, "REPORT SHOWS TOTAL INVOICES PER SERIAL NUMBER ON UNIT"}})},
                         {4, columns({{40, "to"}})}}),
      {picture_field(4, 31, "D", p.g.DateFrom), picture_field(4, 43, "D", p.g.DateTo)});
  // Two heading lines, repeated at the top of every page.
  const Section header(numbered_lines(
      2, {{1, "SERIAL#         CERTIFICATE#              TYPE UNIT       DATE SVC    TOTAL"},
          {2, "--------------- ------------------------- --------------- -------- --------"}}));
  const Section detail("\r\n", {
                                   copy_field(1, 1, 15, field_var(nar, NAR::SERIAL)),
                                   copy_field(1, 17, 15, field_var(nar, NAR::CERTIFICATE)),
                                   copy_field(1, 43, 15, type),
                                   picture_field(1, 59, "D", field_var(nar, NAR::DATESERV)),
                                   picture_field(1, 68, "-####.##", field_var(nar, NAR::TOTAL)),
                               });
  // The dashes start at column 68 under the TOTAL column; the total starts at 67 because
  // "-#,###.##" is one character wider than the detail's "-####.##".
  const Section group_footer(numbered_lines(3, {{1, columns({{68, "--------"}})}, {3, rule(80)}}),
                             {picture_field(2, 67, "-#,###.##", group_total)});
  const Section line_end("\r");
  // The key is in serial order, so each serial number forms one group.
  ReportRun run{
      .file = p.NAR,
      .key = NAR::BY_SERIAL1,
      .ask = [&] { return dates_chosen(p); },
      .title = title,
      .listing = {.page_length = 56, .header = header, .footer = line_end},
      .pick =
          [&] {
            // Claims without a certificate are scattered through this key, so each is skipped on
            // its own, while SPEND can jump past them because its key keeps them together.
            return !nar.text(NAR::CERTIFICATE).empty() && in_dates(p, nar.get_long(NAR::DATESERV)) ? Pick::Pass
                                                                                                   : Pick::Skip;
          },
      .detail =
          [&](Report& r) {
            // Cut to 15 characters to fit the TYPE UNIT column.
            type = nar.text(NAR::TYPE).substr(0, 15);
            r.print(detail).ignore();
            // Summed after printing, so the footer's total matches the lines shown for this
            // serial.
            group_total += nar.number(NAR::TOTAL);
          },
      .groups = {{.value = [&] { return nar.text(NAR::SERIAL); },
                  .header =
                      [&](Report& r) {
                        // Each serial's total starts again from zero at its header.
                        group_total = 0;
                        r.print(line_end).ignore();
                      },
                  .footer = [&](Report& r) { r.print(group_footer).ignore(); }}},
      .closing = [&](Report& r) { r.print(line_end).ignore(); },
  };
  run_report(p.ui, p.g, run);
}

}  // namespace brax
