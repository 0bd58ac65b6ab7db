// The customers and the sets they own: SHO_CUSTOMER and UPD_CUSTOMER over
// CUSTOMER.DAT, SHOW_MODELS and UPD_MODELS over MODELS.DAT, and SHOW_CUSTOM,
// the customer names of the claims, from which a set's customer is chosen.
// City and state are never taken from the customer record: they are looked
// up by zip code in CITIES.DAT wherever a customer is shown.
#include <string>
#include <vector>

#include "morkavet/look.h"
#include "morkavet/program.h"
#include "screen/browse.h"
#include "screen/form.h"
#include "screen/frames.h"
#include "screen/keys.h"
#include "screen/picture.h"
#include "screen/record_var.h"

namespace brax {

bool read_city_of_customer(Morkavet& p) {
  const int64_t zip = p.CUS.rec.number(CUS::ZIP);
  p.CIT.rec.clear();
  if (zip == 0) return false;
  (void)p.CIT.rec.set_number(CIT::ZIP, zip);
  if (p.CIT.get(CIT::BY_ZIP).ok()) return true;
  p.CIT.rec.clear();
  return false;
}

Element column_rule(int first_row, int rows, int col, std::string_view s) {
  return repeat(rows, 1, 1, 0, {text(first_row, col, s)});
}

void add(std::vector<Element>& elements, std::vector<Element> more) {
  for (Element& e : more) elements.push_back(std::move(e));
}

// SHO_CUSTOMER: the customers by name, two lines each: name, address and
// home telephone; city, state and zip code, and work telephone.
void SHO_CUSTOMER(Morkavet& p) {
  std::string company(25, ' ');
  std::vector<Element> elements = double_frame(25, 80);
  add(elements, {screen_string(2, 26, 25, company), text(3, 4, "F1 = Help"), text(3, 36, "CUSTOMERS"),
                 text(4, 2, "Type a name to Locate:"), text(24, 9, "INS to ADD"), text(24, 29, "Ctrl+Enter to Change"),
                 text(24, 57, "DEL to DELETE")});
  const Screen screen{.colour = kListColour, .help = "TABLE", .elements = elements};
  Record& c = p.CUS.rec;
  run_browse(p.ui, p.g,
             {.file = p.CUS, .key = CUS::BY_CUSTOMER, .screen = screen, .first_row = 7, .rows = 8, .lines = 2,
              .bar_col = 2, .bar_width = 77,
              .columns = {{.line = 1, .col = 3, .picture = "S25", .value = field_var(c, CUS::CUSTOMER)},
                          {.line = 1, .col = 29, .picture = "S25", .value = field_var(c, CUS::ADDRESS)},
                          {.line = 1, .col = 58, .picture = "P(###)", .value = field_var(c, CUS::AREA_PHONE)},
                          {.line = 1, .col = 63, .picture = "P###-####", .value = field_var(c, CUS::PHONE)},
                          {.line = 2, .col = 29, .picture = "S20", .value = field_var(p.CIT.rec, CIT::CITY)},
                          {.line = 2, .col = 50, .picture = "S2", .value = field_var(p.CIT.rec, CIT::STATE)},
                          {.line = 2, .col = 53, .picture = "N_05", .value = field_var(c, CUS::ZIP)},
                          {.line = 2, .col = 58, .picture = "P(###)", .value = field_var(c, CUS::AREA_BUSINES)},
                          {.line = 2, .col = 63, .picture = "P###-#### EXT ####", .value = field_var(c, CUS::WORK_PHONE)}},
              .locator = {.row = 5, .col = 3, .max = 25, .field = &CUS::CUSTOMER, .picture = "S25"},
              .form = [&] { UPD_CUSTOMER(p); },
              .each_entry = [&] { read_city_of_customer(p); },
              // In selection mode the list opens at the claim's customer.
              .prepare = [&](BrowseRun&) { c.set_text(CUS::CUSTOMER, p.NAR.rec.text(NAR::NAME)); },
              .each_pass = [&](BrowseRun&) { company = center(p.SET.rec.text(SET::COMPANY), 25); }});
}

// UPD_CUSTOMER: one customer. A new one starts with the shop's own area
// code and zip code; city and state follow the zip code as it is typed; a
// zip code not in the table opens the zip-code list to choose or add it;
// F2 lists the zip codes by city.
void UPD_CUSTOMER(Morkavet& p) {
  Record& c = p.CUS.rec;
  std::vector<Element> elements = double_frame(14, 61);
  add(elements, {text(2, 25, "Customer File"), text(5, 6, "Customer:"), text(6, 6, "Address :"), text(7, 10, "Zip :"),
                 text(8, 8, "Phone :"), text(8, 39, "Note:"), text(9, 4, "Work Phone:"), text(9, 39, "Note:"),
                 text(10, 8, "State :"), text(11, 9, "City :"), text(13, 19, "F2 = LIST ZIPCODE BY CITY"),
                 display_field(10, 15, "S2", field_var(p.CIT.rec, CIT::STATE)),
                 display_field(11, 15, "S20", field_var(p.CIT.rec, CIT::CITY)),
                 entry(),                                                          // 1
                 entry(5, 15, "S25", field_var(c, CUS::CUSTOMER)),                 // 2
                 entry(6, 15, "S25", field_var(c, CUS::ADDRESS)),                  // 3
                 entry(7, 15, "N_05", field_var(c, CUS::ZIP)),                     // 4
                 entry(8, 15, "P(###)", field_var(c, CUS::AREA_PHONE)),            // 5
                 entry(8, 21, "P###-####", field_var(c, CUS::PHONE)),              // 6
                 entry(8, 45, "S15", field_var(c, CUS::PHONE_DESCR)),              // 7
                 entry(9, 15, "P(###)", field_var(c, CUS::AREA_BUSINES)),          // 8
                 entry(9, 21, "P###-#### EXT ####", field_var(c, CUS::WORK_PHONE)),  // 9
                 entry(9, 45, "S15", field_var(c, CUS::WORK_DESCR)),               // 10
                 entry(),                                                          // 11: the write
                 pause(9, 60, "")});                                               // 12: the delete pause
  const Screen screen{.rows = 14, .cols = 61, .colour = kFormColour, .help = "FORM", .elements = elements};
  run_form(p.ui, p.g,
           {.file = p.CUS, .screen = screen, .file_name = "CUSTOMER", .message_row = 3, .message_col = 17,
            .duplicate_field = 2, .duplicate_key = &CUS::BY_CUSTOMER,
            .prepare =
                [&](FormRun& run) {
                  p.read_setup();
                  if (c.text(CUS::CUSTOMER).empty()) c.set_text(CUS::CUSTOMER, p.NAR.rec.text(NAR::NAME));
                  // The shop's own area code and zip code are defaults of a
                  // new customer only: a change keeps what is stored.
                  if (run.operation() != 1) return;
                  if (c.text(CUS::AREA_PHONE).empty()) c.set_text(CUS::AREA_PHONE, p.SET.rec.text(SET::AREACODE));
                  if (c.text(CUS::AREA_BUSINES).empty()) c.set_text(CUS::AREA_BUSINES, p.SET.rec.text(SET::AREACODE));
                  if (c.number(CUS::ZIP) == 0) (void)c.set_number(CUS::ZIP, p.SET.rec.number(SET::ZIPCODE));
                },
            .each_pass =
                [&](FormRun& run) {
                  run.window().update();
                  read_city_of_customer(p);
                  run.window().display();
                },
            .keys = {{key::F(2), [&](FormRun&) { LIST_CITY(p); }}},
            .lookups = {{.field = 4,
                         .known = [&] { return c.number(CUS::ZIP) == 0 || read_city_of_customer(p); },
                         .list = [&] {
                           (void)p.CIT.rec.set_number(CIT::ZIP, c.number(CUS::ZIP));
                           SHOW_ZIP(p);
                         },
                         .take = [&] { (void)c.set_number(CUS::ZIP, p.CIT.rec.number(CIT::ZIP)); }}}});
}

// SHOW_MODELS: the sets, by customer, brand, model and serial number.
void SHOW_MODELS(Morkavet& p) {
  std::vector<Element> elements = double_frame(23, 80);
  elements.push_back(text(2, 3, "The Following Listing Represent the sets that F2 pulls up on Brand"));
  const Screen screen{.rows = 23, .cols = 80, .colour = kListColour, .elements = elements};
  Record& m = p.MOD.rec;
  run_browse(p.ui, p.g,
             {.file = p.MOD, .key = MOD::BY_CUSTOMER, .screen = screen, .first_row = 4, .rows = 19, .bar_col = 2,
              .bar_width = 75,
              .columns = {{.col = 3, .picture = "S25", .value = field_var(m, MOD::CUSTOMER)},
                          {.col = 29, .picture = "S15", .value = field_var(m, MOD::BRAND)},
                          {.col = 45, .picture = "S15", .value = field_var(m, MOD::MODEL)},
                          {.col = 61, .picture = "S15", .value = field_var(m, MOD::SERIAL)}},
              .locator = {.row = 3, .col = 3, .max = 25, .field = &MOD::CUSTOMER, .picture = "S25"},
              .form = [&] { UPD_MODELS(p); }});
}

// UPD_MODELS: one set. Its customer must be a customer of the claims under
// the brand in the claim buffer; any other name opens SHOW_CUSTOM to choose
// one.
void UPD_MODELS(Morkavet& p) {
  Record& m = p.MOD.rec;
  std::vector<Element> elements = double_frame(12, 41);
  int row = 4;
  for (const char* prompt : {"CUSTOMER :", "BRAND    :", "MODEL    :", "SERIAL   :", "PURCHASED:", "TYPE     :",
                             "LASTIN   :"})
    elements.push_back(text(row++, 4, prompt));
  add(elements, {entry(),                                           // 1
                 entry(4, 14, "S25", field_var(m, MOD::CUSTOMER)),  // 2
                 entry(5, 14, "S15", field_var(m, MOD::BRAND)),     // 3
                 entry(6, 14, "S15", field_var(m, MOD::MODEL)),     // 4
                 entry(7, 14, "S15", field_var(m, MOD::SERIAL)),    // 5
                 entry(8, 14, "D", field_var(m, MOD::PURCHASED)),   // 6
                 entry(9, 14, "S25", field_var(m, MOD::TYPE)),      // 7
                 entry(10, 14, "D", field_var(m, MOD::LASTIN)),     // 8
                 entry(),                                           // 9: the write
                 pause(10, 22, "")});                               // 10: the delete pause
  const Screen screen{.rows = 12, .cols = 41, .colour = kFormColour, .elements = elements};
  run_form(p.ui, p.g,
           {.file = p.MOD, .screen = screen, .file_name = "MODELS", .message_row = 3, .message_col = 7,
            .lookups = {{.field = 2,
                         .known = [&] {
                           p.NAR.rec.set_text(NAR::NAME, m.text(MOD::CUSTOMER));
                           return p.NAR.get(NAR::BY_NAME).ok();
                         },
                         .list = [&] { SHOW_CUSTOM(p); },
                         .take = [&] { m.set_text(MOD::CUSTOMER, p.NAR.rec.text(NAR::NAME)); }}}});
}

// SHOW_CUSTOM: the customer names of the claims, one row per claim, with
// the customer's address from CUSTOMER.DAT; for choosing only.
void SHOW_CUSTOM(Morkavet& p) {
  std::vector<Element> elements = double_frame(21, 55);
  elements.push_back(text(2, 3, "Shows Customers In Invoice Section"));
  const Screen screen{.rows = 21, .cols = 55, .colour = kListColour, .elements = elements};
  run_browse(p.ui, p.g,
             {.file = p.NAR, .key = NAR::BY_NAME, .screen = screen, .first_row = 4, .rows = 17, .bar_col = 2,
              .bar_width = 53,
              .columns = {{.col = 3, .picture = "S25", .value = field_var(p.NAR.rec, NAR::NAME)},
                          {.col = 29, .picture = "S25", .value = field_var(p.CUS.rec, CUS::ADDRESS)}},
              .locator = {.row = 3, .col = 3, .max = 25, .field = &NAR::NAME, .picture = "S25"},
              .each_entry = [&] {
                p.CUS.rec.set_text(CUS::CUSTOMER, p.NAR.rec.text(NAR::NAME));
                if (!p.CUS.get(CUS::BY_CUSTOMER).ok()) p.CUS.rec.clear();
              }});
}

}  // namespace brax
