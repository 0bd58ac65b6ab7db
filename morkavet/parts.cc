// The shop's price list of spare parts, PARTS.DAT: VIEW_PARTS and
// VIEW_BY_DESC list it, ADD_PARTS edits a part and computes its price.
//
// The markup is a margin on the selling price: a part costing 10.00 with a
// markup of 20 % sells for 10.00 / 0.80 = 12.50. Prices are computed in
// whole cents, rounded to the nearest cent (half a cent up). The markup is
// 0 to 99 %; a price that does not fit its field (99999.99), and a
// negative cost or dud value, are refused with a message.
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

constexpr int64_t kMaxPrice = 9999999;  // 99999.99, the widest PAR:EACH

// The two lists share their window and differ in their order and in which
// of part number and description comes first.
void view_parts(Morkavet& p, bool by_description) {
  Record& r = p.PAR.rec;
  std::vector<Element> elements = double_frame(25, 53);
  add(elements, {text(2, 21, "Parts Listing"), text(4, 3, "Locate:"), text(4, 35, "┌─"), text(4, 37, "Taxable"),
                 text(24, 4, "Ins=Add"), text(24, 14, "Ctrl+Enter=Edit"), text(24, 32, "Del=Delete"),
                 text(5, 38, "Price"), text(5, 45, "DudVal")});
  if (by_description) {
    elements.push_back(text(5, 3, "Description     Part Number"));
  } else {
    add(elements, {text(5, 3, "Part Number"), text(5, 18, " Description")});
  }
  for (int col : {18, 34, 36}) elements.push_back(column_rule(7, 16, col, "║"));
  const Screen screen{.rows = 25, .cols = 53, .colour = kListColour, .help = "TABLE", .elements = elements};
  const FieldDef& first = by_description ? PAR::DESCRIPTION : PAR::PARTNO;
  const FieldDef& second = by_description ? PAR::PARTNO : PAR::DESCRIPTION;
  p.read_setup();
  // Part numbers with dashes can be typed from the keypad.
  const int kp_minus = p.ui.map_key(key::KpMinus, '-');
  run_browse(p.ui, p.g,
             {.file = p.PAR, .key = by_description ? PAR::BY_DESCRIPT : PAR::BY_PART_NO, .screen = screen,
              .first_row = 7, .rows = 16, .bar_col = 3, .bar_width = 50,
              .columns = {{.col = 3, .picture = "S15", .value = field_var(r, first)},
                          {.col = 19, .picture = "S15", .value = field_var(r, second)},
                          {.col = 35, .picture = "S1", .value = field_var(r, PAR::TAXABLE)},
                          {.col = 37, .picture = "N-8.2", .value = field_var(r, PAR::EACH)},
                          {.col = 45, .picture = "N-8.2", .value = field_var(r, PAR::DUD)}},
              .locator = {.row = 4, .col = 11, .max = 15, .field = &first, .picture = "S15"},
              .form = [&] { ADD_PARTS(p); }});
  p.ui.map_key(key::KpMinus, kp_minus);
}

}  // namespace

int64_t part_price(int64_t cost, int64_t markup) {
  if (markup >= 100) return 0;
  const int64_t divisor = 100 - markup;
  const int64_t scaled = cost * 100;
  return (scaled >= 0 ? scaled * 2 + divisor : scaled * 2 - divisor) / (2 * divisor);
}

// VIEW_PARTS: by part number.
void VIEW_PARTS(Morkavet& p) { view_parts(p, false); }

// VIEW_BY_DESC: by description.
void VIEW_BY_DESC(Morkavet& p) { view_parts(p, true); }

// ADD_PARTS: a part; its price each follows its cost and markup.
void ADD_PARTS(Morkavet& p) {
  Record& r = p.PAR.rec;
  int64_t each = 0;
  int64_t projected[6] = {};  // cost, then cost + 10 % ... + 50 %
  std::vector<Element> elements = double_frame(14, 55);
  add(elements, {text(2, 18, "Add/Edit/Delete Parts"), text(5, 4, "PART NUMBER:"), text(6, 4, "DESCRIPTION:"),
                 text(7, 11, "COST"), text(7, 15, ":"), text(8, 9, "MARKUP"), text(8, 15, ":"), text(8, 19, "%"),
                 text(9, 11, "EACH"), text(9, 15, ":"), text(11, 5, "DUD VALUE :"), text(12, 5, "TAXABLE:"),
                 display_field(9, 17, "N-8.2", each)});
  add(elements, single_frame(10, 22, 4, 33));
  elements.push_back(text(5, 35, "PROJECTED PRICES"));
  static const char* const kLabels[] = {"COST", "COST + 10%", "COST + 20%", "COST + 30%", "COST + 40%", "COST + 50%"};
  for (int i = 0; i < 6; ++i) {
    elements.push_back(text(7 + i, 35, kLabels[i]));
    elements.push_back(display_field(7 + i, 46, "N-8.2", projected[i]));
  }
  add(elements, {entry(),                                                  // 1
                 entry(5, 17, "S15", field_var(r, PAR::PARTNO)),           // 2
                 entry(6, 17, "S15", field_var(r, PAR::DESCRIPTION)),      // 3
                 entry(7, 17, "N-8.2", field_var(r, PAR::PRICE)),          // 4
                 entry(8, 17, "N2", field_var(r, PAR::PERCENT)),           // 5
                 entry(11, 17, "N-8.2", field_var(r, PAR::DUD)),           // 6
                 menu(field_var(r, PAR::TAXABLE), {item(12, 20, "Y"), item(12, 22, "N")}),  // 7
                 entry(),                                                  // 8: the write
                 pause(12, 23, "")});                                      // 9: the delete pause
  const Screen screen{.rows = 14, .cols = 55, .colour = kFormColour, .help = "FORM", .elements = elements};

  // The display fields from the record; PAR:EACH follows when the price
  // fits. The refusal, if any, and the field it belongs to.
  auto compute = [&](Window& w) -> std::pair<const char*, int> {
    const int64_t cost = r.number(PAR::PRICE);
    const int64_t markup = r.number(PAR::PERCENT);
    projected[0] = cost;
    for (int i = 1; i < 6; ++i) projected[i] = part_price(cost, 10 * i);
    each = part_price(cost, markup);
    w.display();
    if (cost < 0) return {"COST CANNOT BE NEGATIVE", 4};
    if (markup < 0 || markup > 99) return {"MARKUP MUST BE 0 TO 99 %", 5};
    if (r.number(PAR::DUD) < 0) return {"DUD VALUE CANNOT BE NEGATIVE", 6};
    if (each > kMaxPrice) return {"PRICE TOO LARGE FOR ITS FIELD", 4};
    (void)r.set_number(PAR::EACH, each);
    return {nullptr, 0};
  };
  run_form(p.ui, p.g,
           {.file = p.PAR, .screen = screen, .file_name = "PARTS", .message_row = 3, .message_col = 14,
            .duplicate_field = 2, .duplicate_key = &PAR::BY_PART_NO,
            .prepare =
                [&](FormRun& run) {
                  // A new part starts with the shop's default markup.
                  p.read_setup();
                  const int64_t markup = p.SET.rec.number(SET::PARTPCT);
                  if (run.operation() == 1 && r.number(PAR::PERCENT) == 0 && markup > 0 && markup <= 99)
                    (void)r.set_number(PAR::PERCENT, markup);
                },
            .field_code =
                [&](FormRun& run, int field) {
                  if (field < 4 || field > 6) return;
                  const auto [refusal, at] = compute(run.window());
                  if (refusal && (at == field || (at == 4 && field == 5))) run.warn(refusal, field);
                },
            .each_pass = [&](FormRun& run) { compute(run.window()); },
            .before_write =
                [&](FormRun& run) {
                  const auto [refusal, at] = compute(run.window());
                  if (!refusal) return true;
                  run.warn(refusal, at);
                  return false;
                }});
}

}  // namespace brax
