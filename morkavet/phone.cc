// The shop's telephone book, VENDORS.DAT: PHONE_LIST and ADD_PHONE. The
// list's own key allows two entries of one name; the form's check on the
// unique key (the vendor flag, left blank here, then the name) does not.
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
constexpr const char* kPhone = "P(###)###-####";
}  // namespace

// PHONE_LIST: names with their two telephone numbers and fax.
void PHONE_LIST(Morkavet& p) {
  std::vector<Element> elements = double_frame(23, 66);
  add(elements, {text(2, 28, "Phone Listing"), text(3, 20, "Locate:"), text(5, 3, "Name"), text(5, 25, "Phone #1"),
                 text(5, 39, "Phone #2"), text(5, 53, "Fax #"), column_rule(7, 14, 23, "║"),
                 column_rule(7, 14, 37, "║"), column_rule(7, 14, 51, "║"),
                 text(22, 14, "Ins = Add    Enter = Edit   Del = Delete")});
  const Screen screen{.rows = 23, .cols = 66, .colour = kListColour, .help = "TABLE", .elements = elements};
  Record& r = p.VEN.rec;
  run_browse(p.ui, p.g,
             {.file = p.VEN, .key = VEN::BY_NAME, .screen = screen, .first_row = 7, .rows = 14, .bar_col = 2,
              .bar_width = 64,
              .columns = {{.col = 3, .picture = "S20", .value = field_var(r, VEN::VENDOR)},
                          {.col = 24, .picture = kPhone, .value = field_var(r, VEN::PHONE)},
                          {.col = 38, .picture = kPhone, .value = field_var(r, VEN::PHONE_2)},
                          {.col = 52, .picture = kPhone, .value = field_var(r, VEN::FAX)}},
              .locator = {.row = 3, .col = 28, .max = 20, .field = &VEN::VENDOR, .picture = "S20"},
              .form = [&] { ADD_PHONE(p); }});
}

// ADD_PHONE: one entry of the telephone book. The first letter of each
// prompt is drawn in a colour of its own.
void ADD_PHONE(Morkavet& p) {
  Record& r = p.VEN.rec;
  std::vector<Element> elements = double_frame(15, 80);
  elements.push_back(text(2, 32, "Telephone Book"));
  const Attr first = attr(Yellow, Cyan);
  struct Prompt {
    int row, col;
    const char* text;
  };
  for (const Prompt& pr : {Prompt{6, 4, "Name      :"}, {7, 4, "Address 1 :"}, {8, 4, "Address 2 :"},
                           {9, 4, "City,St   :"}, {10, 4, "Phone     :"}, {10, 32, "PHONE 2:"}, {10, 54, "-"},
                           {11, 4, "Fax       :"}, {12, 4, "Notes:"}}) {
    const std::string t = pr.text;
    elements.push_back(text(pr.row, pr.col, t.substr(0, 1)).colour(first));
    if (t.size() > 1) elements.push_back(text(pr.row, pr.col + 1, t.substr(1)));
  }
  add(elements, {entry(),                                              // 1
                 entry(6, 16, "S20", field_var(r, VEN::VENDOR)),       // 2
                 entry(7, 16, "S20", field_var(r, VEN::ADDRESS)),      // 3
                 entry(8, 16, "S20", field_var(r, VEN::ADDRESS2)),     // 4
                 entry(9, 16, "S30", field_var(r, VEN::CITY)),         // 5
                 entry(10, 16, kPhone, field_var(r, VEN::PHONE)),      // 6
                 entry(10, 41, kPhone, field_var(r, VEN::PHONE_2)),    // 7
                 entry(10, 55, "S20", field_var(r, VEN::DESCRIPTION)),  // 8
                 entry(11, 16, kPhone, field_var(r, VEN::FAX)),        // 9
                 entry(13, 4, "S70", field_var(r, VEN::NOTES)),        // 10
                 entry(),                                              // 11: the write
                 pause(13, 74, "")});                                  // 12: the delete pause
  const Screen screen{.rows = 15, .cols = 80, .colour = kFormColour, .help = "FORM", .elements = elements};
  run_form(p.ui, p.g,
           {.file = p.VEN, .screen = screen, .file_name = "VENDORS", .message_row = 3, .message_col = 24,
            .duplicate_field = 2, .duplicate_key = &VEN::BY_VENDOR});
}

}  // namespace brax
