// The dealers who sold the sets: SHOW_DEALERS and UPD_DEALER over
// DEALER.DAT.
#include <string>
#include <vector>

#include "morkavet/look.h"
#include "morkavet/program.h"
#include "screen/browse.h"
#include "screen/form.h"
#include "screen/frames.h"
#include "screen/picture.h"
#include "screen/record_var.h"

namespace brax {

// SHOW_DEALERS: the dealers by name with their location, under the shop's
// name.
void SHOW_DEALERS(Morkavet& p) {
  std::string company(25, ' ');
  std::vector<Element> elements = single_frame(19, 47);
  add(elements, {screen_string(2, 12, 25, company), text(3, 21, "Dealers"), text(5, 32, "Location"),
                 column_rule(7, 10, 24, "│"), text(18, 3, "INS to ADD"), text(18, 15, "CTRL ENTER to EDIT"),
                 text(18, 35, "DEL to DEL")});
  const Screen screen{.rows = 19, .cols = 47, .colour = kListColour, .help = "TABLE", .elements = elements};
  Record& r = p.DEA.rec;
  run_browse(p.ui, p.g,
             {.file = p.DEA, .key = DEA::BY_DEALER, .screen = screen, .first_row = 7, .rows = 10, .bar_col = 2,
              .bar_width = 45,
              .columns = {{.col = 3, .picture = "S20", .value = field_var(r, DEA::DEALER)},
                          {.col = 26, .picture = "S20", .value = field_var(r, DEA::DLRADDRESS)}},
              .locator = {.row = 5, .col = 3, .max = 20, .field = &DEA::DEALER, .picture = "S20"},
              .form = [&] { UPD_DEALER(p); },
              .each_pass = [&](BrowseRun&) { company = center(p.SET.rec.text(SET::COMPANY), 25); }});
}

// UPD_DEALER: a dealer's name and location. A new dealer starts with the
// dealer of the claim in hand.
void UPD_DEALER(Morkavet& p) {
  Record& r = p.DEA.rec;
  std::vector<Element> elements = double_frame(7, 38);
  add(elements, {text(2, 14, "Dealers Info"), text(4, 6, "Dealer :"), text(5, 5, "Location:"),
                 entry(),                                          // 1
                 entry(4, 14, "S20", field_var(r, DEA::DEALER)),   // 2
                 entry(5, 14, "S20", field_var(r, DEA::DLRADDRESS)),  // 3
                 entry(),                                          // 4: the write
                 pause(5, 34, "")});                               // 5: the delete pause
  const Screen screen{.rows = 7, .cols = 38, .colour = kFormColour, .help = "FORM", .elements = elements};
  run_form(p.ui, p.g,
           {.file = p.DEA, .screen = screen, .file_name = "DEALER", .message_row = 3, .message_col = 5,
            .duplicate_field = 2, .duplicate_key = &DEA::BY_DEALER, .prepare = [&](FormRun&) {
              if (r.text(DEA::DEALER).empty()) r.set_text(DEA::DEALER, p.NAR.rec.text(NAR::DEALER));
            }});
}

}  // namespace brax
