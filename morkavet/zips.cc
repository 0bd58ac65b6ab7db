// The zip-code table CITIES.DAT: SHOW_ZIP in zip-code order (also the
// customer form's look-up), SHOW_CITY and LIST_CITY in city order, and
// ENTER_ZIP, the form of all three.
#include <string>
#include <vector>

#include "morkavet/look.h"
#include "morkavet/program.h"
#include "screen/browse.h"
#include "screen/form.h"
#include "screen/frames.h"
#include "screen/record_var.h"

namespace brax {

namespace {

// The columns of the two city-order lists: city, state, zip code.
std::vector<BrowseColumn> city_columns(Record& r) {
  return {{.col = 3, .picture = "S20", .value = field_var(r, CIT::CITY)},
          {.col = 24, .picture = "S2", .value = field_var(r, CIT::STATE)},
          {.col = 27, .picture = "N05", .value = field_var(r, CIT::ZIP)}};
}

}  // namespace

// SHOW_ZIP: the zip codes in order, with city and state.
void SHOW_ZIP(Morkavet& p) {
  std::vector<Element> elements = double_frame(21, 37);
  add(elements, {text(2, 9, "ZIP CODE SEARCH"), text(20, 15, "F1 = HELP"), column_rule(4, 15, 9, "║"),
                 column_rule(4, 15, 32, "║")});
  const Screen screen{.rows = 21, .cols = 37, .colour = kListColour, .help = "TABLE", .elements = elements};
  Record& r = p.CIT.rec;
  run_browse(p.ui, p.g,
             {.file = p.CIT, .key = CIT::BY_ZIP, .screen = screen, .first_row = 4, .rows = 15, .bar_col = 2,
              .bar_width = 35,
              .columns = {{.col = 3, .picture = "N05", .value = field_var(r, CIT::ZIP)},
                          {.col = 11, .picture = "S20", .value = field_var(r, CIT::CITY)},
                          {.col = 34, .picture = "S2", .value = field_var(r, CIT::STATE)}},
              .locator = {.row = 2, .col = 3, .max = 5, .field = &CIT::ZIP, .picture = "N05"},
              .form = [&] { ENTER_ZIP(p); }});
}

// SHOW_CITY: the zip codes by city and state.
void SHOW_CITY(Morkavet& p) {
  std::vector<Element> elements = double_frame(25, 33);
  add(elements, {text(2, 9, "ZIP CODES BY CITY"), text(24, 13, "F1 = HELP")});
  const Screen screen{.rows = 25, .cols = 33, .colour = kListColour, .help = "TABLE", .elements = elements};
  run_browse(p.ui, p.g,
             {.file = p.CIT, .key = CIT::BY_CITY, .screen = screen, .first_row = 4, .rows = 19, .bar_col = 2,
              .bar_width = 31, .columns = city_columns(p.CIT.rec),
              .locator = {.row = 3, .col = 3, .max = 20, .field = &CIT::CITY, .picture = "S20"},
              .form = [&] { ENTER_ZIP(p); }});
}

// LIST_CITY: the zip codes by city, as the customer form's F2 opens them.
void LIST_CITY(Morkavet& p) {
  std::vector<Element> elements = double_frame(25, 33);
  add(elements, {text(2, 9, "ZIP CODES BY CITY"), text(3, 3, "Type in a city name and the"),
                 text(4, 3, "screen will scroll to that"), text(5, 3, "city if in listing."),
                 text(23, 3, "INSERT = ADD    DELETE = DEL"), text(24, 9, "CTRL+ENTER = EDIT")});
  const Screen screen{.rows = 25, .cols = 33, .colour = kListColour, .help = "TABLE", .elements = elements};
  run_browse(p.ui, p.g,
             {.file = p.CIT, .key = CIT::BY_CITY, .screen = screen, .first_row = 8, .rows = 14, .bar_col = 2,
              .bar_width = 31, .columns = city_columns(p.CIT.rec),
              .locator = {.row = 6, .col = 3, .max = 20, .field = &CIT::CITY, .picture = "S20"},
              .form = [&] { ENTER_ZIP(p); }});
}

// ENTER_ZIP: a zip code with its city and state. A new one starts with the
// zip code of the customer in hand, so a zip code added from the customer
// form's look-up needs only its city and state.
void ENTER_ZIP(Morkavet& p) {
  Record& r = p.CIT.rec;
  std::vector<Element> elements = double_frame(10, 36);
  add(elements, {text(2, 12, "ENTER ZIP CODE"), text(6, 7, "ZIP :"), text(7, 7, "CITY:"), text(8, 9, "ST:"),
                 entry(),                                       // 1
                 entry(6, 12, "N05", field_var(r, CIT::ZIP)),   // 2
                 entry(7, 12, "S20", field_var(r, CIT::CITY)),  // 3
                 entry(8, 12, "S2", field_var(r, CIT::STATE)),  // 4
                 entry(),                                       // 5: the write
                 pause(8, 14, "")});                            // 6: the delete pause
  const Screen screen{.rows = 10, .cols = 36, .colour = kFormColour, .help = "FORM", .elements = elements};
  run_form(p.ui, p.g,
           {.file = p.CIT, .screen = screen, .file_name = "CITIES", .message_row = 3, .message_col = 4,
            .duplicate_field = 2, .duplicate_key = &CIT::BY_ZIP, .prepare = [&](FormRun&) {
              if (r.number(CIT::ZIP) == 0) (void)r.set_number(CIT::ZIP, p.CUS.rec.number(CUS::ZIP));
            }});
}

}  // namespace brax
