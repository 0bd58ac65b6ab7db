// The brands the shop repairs for, BRANDS.DAT: SHOW_BRANDS1 lists them,
// ADD_BRAND edits one with its grid of 40 rate lines. Ctrl+C in the list
// copies a brand, categories and rates included, into a new one.
//
// The rate lines are slots A to Z, then AA to NN; a slot stands for the
// category name typed into it. The grid is laid out by a loop: row 6 + n
// holds slot n + 1 on the left and slot n + 21 on the right.
#include <string>
#include <vector>

#include "morkavet/look.h"
#include "morkavet/program.h"
#include "screen/browse.h"
#include "screen/form.h"
#include "screen/frames.h"
#include "screen/keys.h"
#include "screen/record_var.h"

namespace brax {

namespace {

constexpr int kSlots = 40;
constexpr int kGridRows = 20;

}  // namespace

std::string brand_slot_name(int slot) {
  if (slot <= 26) return std::string(1, char('A' + slot - 1));
  return std::string(2, char('A' + slot - 27));
}

const FieldDef& brand_slot_field(int slot, std::string_view part) {
  const FieldDef* f = BRA::DEF.find_field(brand_slot_name(slot) + std::string(part));
  return *f;  // every slot has its four fields (see record/catalogue.h)
}

// SHOW_BRANDS1: the brands and their service-center numbers.
void SHOW_BRANDS1(Morkavet& p) {
  Record& r = p.BRA.rec;
  std::vector<Element> elements = double_frame(15, 40);
  add(elements, {text(2, 18, "Brands"), text(3, 20, "Service Center #"), column_rule(5, 8, 19, "║"),
                 text(13, 3, "Ins to Add         Enter to Select"), text(14, 3, "Del to Delete      Ctrl-Esc to Exit")});
  const Screen screen{.rows = 15, .cols = 40, .row = 1, .col = 40, .colour = kListColour, .help = "TABLE",
                      .elements = elements};
  run_browse(p.ui, p.g,
             {.file = p.BRA, .key = BRA::BY_BRAND, .screen = screen, .first_row = 5, .rows = 8, .bar_col = 2,
              .bar_width = 38,
              .columns = {{.col = 3, .picture = "S15", .value = field_var(r, BRA::BRAND)},
                          {.col = 21, .picture = "S18", .value = field_var(r, BRA::SERVCENTERNO)}},
              .locator = {.row = 3, .col = 3, .max = 15, .field = &BRA::BRAND, .picture = "S15"},
              .form = [&] { ADD_BRAND(p); },
              .keys = {{key::Ctrl('C'), [&](BrowseRun& run) {
                          // A copy of the brand on the bar, added as a new
                          // record under a name of its own.
                          if (!run.read_row()) {  // as Enter on a row gone meanwhile
                            run.row_gone();
                            return;
                          }
                          p.g.RequestCode = 1;
                          ADD_BRAND(p);
                          if (p.g.RequestCode == 0) run.refill_at_buffer();
                          p.g.RequestCode = int16_t(run.request());
                        }}}});
}

// ADD_BRAND: a brand, its claims address and its rate grid, full screen.
void ADD_BRAND(Morkavet& p) {
  Record& r = p.BRA.rec;
  std::vector<Element> elements;
  add(elements, {text(1, 4, "Manuf:"), text(1, 29, "Mail Claims to:"), text(2, 5, "Ctr#:"),
                 text(4, 1, "┌" + repeated("─", 38) + "┬" + repeated("─", 39) + "┐"),
                 text(5, 4, "CATEGORY        MINOR  INTER  MAJOR"), text(5, 43, "CATEGORY        MINOR  INTER  MAJOR")});
  for (int row = 5; row <= 25; ++row) elements.push_back(text(row, 40, "│"));
  add(elements, {entry(),                                                  // 1
                 entry(1, 11, "S15", field_var(r, BRA::BRAND)),            // 2
                 entry(1, 45, "S35", field_var(r, BRA::ADDRESS1)),         // 3
                 entry(2, 11, "S18", field_var(r, BRA::SERVCENTERNO)),     // 4
                 entry(2, 45, "S35", field_var(r, BRA::ADDRESS2)),         // 5
                 entry(3, 9, "P(###)###-####", field_var(r, BRA::PHONE)),  // 6
                 entry(3, 45, "S35", field_var(r, BRA::ADDRESS3))});       // 7
  // Fields 8 to 167: the grid, row by row, left half then right half.
  for (int n = 0; n < kGridRows; ++n) {
    for (const auto& [slot, col] : {std::pair{n + 1, 3}, std::pair{n + 1 + kGridRows, 42}}) {
      elements.push_back(entry(6 + n, col, "S15", field_var(r, brand_slot_field(slot, ""))));
      elements.push_back(entry(6 + n, col + 16, "N6.2", field_var(r, brand_slot_field(slot, "MINOR"))));
      elements.push_back(entry(6 + n, col + 23, "N6.2", field_var(r, brand_slot_field(slot, "INTER"))));
      elements.push_back(entry(6 + n, col + 30, "N6.2", field_var(r, brand_slot_field(slot, "MAJOR"))));
    }
  }
  add(elements, {entry(),              // 168: the write
                 pause(25, 78, "")});  // 169: the delete pause
  static_assert(kSlots == 2 * kGridRows);
  const Screen screen{.rows = 25, .cols = 80, .colour = kFormColour, .help = "FORM", .elements = elements};
  run_form(p.ui, p.g,
           {.file = p.BRA, .screen = screen, .file_name = "BRANDS",
            // The form's refusals show in the middle of the box line.
            .message_row = 4, .message_col = 26, .duplicate_field = 2, .duplicate_key = &BRA::BY_BRAND,
            .prepare =
                [&](FormRun&) {
                  if (r.text(BRA::BRAND).empty()) r.set_text(BRA::BRAND, p.NAR.rec.text(NAR::BRAND));
                }});
}

}  // namespace brax
