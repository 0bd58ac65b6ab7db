// The sales-tax rates the shop picks from, TAX.DAT: SHOW_TAX and UPD_TAX.
// A rate is a fraction (0.075 for 7.5 percent); only the form's hint line
// says so.
#include <vector>

#include "morkavet/look.h"
#include "morkavet/program.h"
#include "screen/browse.h"
#include "screen/form.h"
#include "screen/frames.h"
#include "screen/record_var.h"

namespace brax {

// SHOW_TAX: the rates, three at a time; typed characters do nothing.
void SHOW_TAX(Morkavet& p) {
  std::vector<Element> elements = double_frame(7, 11);
  add(elements, {text(2, 4, "TAX%"), text(6, 3, "F1 HELP")});
  const Screen screen{.rows = 7, .cols = 11, .colour = kListColour, .help = "TABLE", .elements = elements};
  run_browse(p.ui, p.g,
             {.file = p.TAX, .key = TAX::BY_PCT, .screen = screen, .first_row = 3, .rows = 3, .bar_col = 2,
              .bar_width = 9,
              .columns = {{.col = 3, .picture = "N7.5", .value = field_var(p.TAX.rec, TAX::TAX_PCT)}},
              .form = [&] { UPD_TAX(p); }});
}

// UPD_TAX: one rate.
void UPD_TAX(Morkavet& p) {
  std::vector<Element> elements = double_frame(6, 36);
  add(elements, {text(2, 17, "TAX%"), text(4, 4, "ENTER A TAX PCT:"), text(5, 7, "7.5% WOULD BE 0.075"),
                 entry(),                                                 // 1
                 entry(4, 21, "N7.5", field_var(p.TAX.rec, TAX::TAX_PCT)),  // 2
                 entry(),                                                 // 3: the write
                 pause(4, 28, "")});                                      // 4: the delete pause
  const Screen screen{.rows = 6, .cols = 36, .colour = kFormColour, .help = "FORM", .elements = elements};
  run_form(p.ui, p.g,
           {.file = p.TAX, .screen = screen, .file_name = "TAX", .message_row = 3, .message_col = 4,
            .duplicate_field = 2, .duplicate_key = &TAX::BY_PCT});
}

}  // namespace brax
