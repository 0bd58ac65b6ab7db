// The listings of the master files: customers, dealers, complaint codes,
// repair codes and brands. Each prints every record of its file in one key
// order, a line per record, under a page header and above a numbered page
// footer; Esc or Ctrl+Esc stops it before the next record.
#include <optional>
#include <string>

#include "morkavet/look.h"
#include "morkavet/print.h"
#include "morkavet/program.h"
#include "screen/dialogs.h"
#include "screen/record_var.h"
#include "screen/report_run.h"

namespace brax {

Section page_footer(int line, std::initializer_list<std::pair<int, std::string_view>> pieces,
                    std::vector<ReportField> fields, bool form_feed) {
  std::string text(size_t(line - 1), '\n');
  text += columns(pieces);
  text += form_feed ? "\r\n\r\f\r" : "\r\n";
  for (ReportField& f : fields) f.line = line;
  return Section(text, std::move(fields));
}

std::string city_of_customer(Morkavet& p) {
  const std::string stored = p.CUS.rec.text(CUS::CITY);
  if (!stored.empty()) return stored;
  return read_city_of_customer(p) ? p.CIT.rec.text(CIT::CITY) : std::string();
}

void print_listing(Morkavet& p, ListingRun run) {
  ReportRun r{
      .file = run.file,
      .key = run.key,
      .progress = false,
      .ask = [&] { return SELECT_PR(p.ui, p.g, PortMemory::Clear) && (!run.ask || run.ask()); },
      .title = run.title ? *run.title : Section("\r"),
      .listing = {.page_length = run.page_length, .header = run.header, .footer = run.footer},
      .limit = run.limit,
      .pick = run.each_record
                  ? std::function<Pick()>([&] {
                      run.each_record();
                      return Pick::Pass;
                    })
                  : std::function<Pick()>(),
      .detail = run.detail ? run.detail : std::function<void(Report&)>([&](Report& rep) {
        rep.print(run.line).ignore();
      }),
      .closing = [&](Report& rep) { rep.print(run.closing ? *run.closing : Section("\r")).ignore(); },
      .esc_stops = true,
      .epilogue = run.epilogue,
  };
  run_report(p.ui, p.g, r);
}

namespace {

// The page footer of the master listings: "PAGE" and the page number on
// line 2.
Section listing_footer(Morkavet& p, int col, bool form_feed) {
  return page_footer(2, {{col, "PAGE"}}, {picture_field(1, col + 5, "###", p.g.ReportPage)}, form_feed);
}

}  // namespace

// PRT_CUSTOMER: the customers by name with address, city and zip code. The
// city is the stored one, or the city of the zip code where none is
// stored. Pages are not ejected: the footer line alone separates them.
void PRT_CUSTOMER(Morkavet& p) {
  Record& c = p.CUS.rec;
  std::string city;
  const Section header(columns({{31, "Listing of Customers"}}) + "\r\n\r\n" +
                       "Customer                  Address                   City                 Zip\r\n" +
                       "_________________________ _________________________ ____________________ ____\r\n");
  print_listing(p, {.file = p.CUS,
                    .key = CUS::BY_CUSTOMER,
                    .page_length = 53,
                    .header = header,
                    .line = Section("\r\n", {copy_field(1, 1, 25, field_var(c, CUS::CUSTOMER)),
                                             copy_field(1, 27, 25, field_var(c, CUS::ADDRESS)),
                                             copy_field(1, 53, 20, city),
                                             picture_field(1, 74, "N_05", field_var(c, CUS::ZIP))}),
                    .footer = listing_footer(p, 37, false),
                    .each_record = [&] { city = city_of_customer(p); }});
}

// PRT_DEALER: the dealers by name with their address.
void PRT_DEALER(Morkavet& p) {
  Record& d = p.DEA.rec;
  const Section header(columns({{12, "Listing of Dealers"}}) + "\r\n\r\n" +
                       "DEALER               DEALER ADDRESS\r\n\r\n");
  print_listing(p, {.file = p.DEA,
                    .key = DEA::BY_DEALER,
                    .page_length = 53,
                    .header = header,
                    .line = Section("\r\n", {copy_field(1, 1, 20, field_var(d, DEA::DEALER)),
                                             copy_field(1, 22, 20, field_var(d, DEA::DLRADDRESS))}),
                    .footer = listing_footer(p, 37, true)});
}

// PRT_CODES: the complaint codes in the order of their descriptions.
void PRT_CODES(Morkavet& p) {
  Record& r = p.REP.rec;
  const Section header(columns({{14, "COMPLAINT CODES"}}) + "\r\n\r\n" + "CODE DESCRIPTION\r\n" +
                       "____ ________________________________________\r\n");
  print_listing(p, {.file = p.REP,
                    .key = REP::BY_SYM_DESCR,
                    .page_length = 53,
                    .header = header,
                    .line = Section("\r\n", {copy_field(1, 1, 4, field_var(r, REP::SYMCODE)),
                                             copy_field(1, 6, 40, field_var(r, REP::SYM_DESCRIP))}),
                    .footer = listing_footer(p, 36, true)});
}

// PRT_REPCODES: the repair codes in the order of their descriptions.
void PRT_REPCODES(Morkavet& p) {
  Record& r = p.REP.rec;
  const Section header(columns({{15, "REPAIR CODES"}}) + "\r\n\r\n" + "CODE DESCRIPTION\r\n" +
                       "---- ----------------------------------------\r\n");
  print_listing(p, {.file = p.REP,
                    .key = REP::BY_DESCRIPT,
                    .page_length = 53,
                    .header = header,
                    .line = Section("\r\n", {copy_field(1, 1, 4, field_var(r, REP::REPCODE)),
                                             copy_field(1, 6, 40, field_var(r, REP::DESCRIPTION))}),
                    .footer = listing_footer(p, 37, true)});
}

// PRT_BRAND_DB: the brands with the shop's service-center number.
void PRT_BRAND_DB(Morkavet& p) {
  Record& b = p.BRA.rec;
  const Section header(columns({{12, "MANUFACTURERS"}}) + "\r\n\r\n" + "BRAND(MANUF)    SERVICE CTR#\r\n" +
                       "--------------- ------------------\r\n");
  print_listing(p, {.file = p.BRA,
                    .key = BRA::BY_BRAND,
                    .page_length = 53,
                    .header = header,
                    .line = Section("\r\n", {copy_field(1, 1, 15, field_var(b, BRA::BRAND)),
                                             copy_field(1, 17, 18, field_var(b, BRA::SERVCENTERNO))}),
                    .footer = listing_footer(p, 37, true)});
}

}  // namespace brax
