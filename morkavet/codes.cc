// The four code tables of REPCODE.DAT — complaint codes, repair codes,
// technicians and status words — each with its list and its form. They are
// one family: a record fills only its own kind's fields, and a key leaves
// out the records whose key field is blank, so each list shows its own
// kind only. A record whose listed field is blank could never be seen
// again; the forms refuse to write one.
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

// What a form of the family adds to the update form: the field listed by
// its browse must not be blank.
std::function<bool(FormRun&)> require(Record& r, const FieldDef& f, int field, const char* message) {
  return [&r, &f, field, message](FormRun& run) {
    if (!r.text(f).empty()) return true;
    run.warn(message, field);
    return false;
  };
}

}  // namespace

// LIST_CODE: the complaint codes, by description.
void LIST_CODE(Morkavet& p) {
  std::vector<Element> elements = double_frame(25, 51);
  add(elements, {text(2, 9, "ALPHABETICAL LISTING OF EIA CODES"), text(4, 46, "CODE"), column_rule(6, 17, 44, "║"),
                 text(24, 6, "INS=Add      Ctrl Enter=Change      Del=Del")});
  const Screen screen{.rows = 25, .cols = 51, .row = 1, .col = 30, .colour = kListColour, .help = "TABLE",
                      .elements = elements};
  Record& r = p.REP.rec;
  run_browse(p.ui, p.g,
             {.file = p.REP, .key = REP::BY_SYM_DESCR, .screen = screen, .first_row = 6, .rows = 17, .bar_col = 2,
              .bar_width = 49,
              .columns = {{.col = 3, .picture = "S40", .value = field_var(r, REP::SYM_DESCRIP)},
                          {.col = 46, .picture = "S4", .value = field_var(r, REP::SYMCODE)}},
              .locator = {.row = 4, .col = 3, .max = 40, .field = &REP::SYM_DESCRIP, .picture = "S40"},
              .form = [&] { ENTER_CODES(p); }});
}

// ENTER_CODES: a complaint code and its description.
void ENTER_CODES(Morkavet& p) {
  Record& r = p.REP.rec;
  std::vector<Element> elements = double_frame(7, 58);
  add(elements, {text(2, 26, "EIA CODES"), text(4, 4, "CODE       :"), text(5, 4, "DESCRIPTION:"),
                 entry(),                                              // 1
                 entry(4, 16, "S4", field_var(r, REP::SYMCODE)),       // 2
                 entry(5, 16, "S40", field_var(r, REP::SYM_DESCRIP)),  // 3
                 entry(),                                              // 4: the write
                 pause(5, 56, "")});                                   // 5: the delete pause
  const Screen screen{.rows = 7, .cols = 58, .colour = kFormColour, .help = "FORM", .elements = elements};
  run_form(p.ui, p.g,
           {.file = p.REP, .screen = screen, .file_name = "REPCODE", .message_row = 3, .message_col = 15,
            .duplicate_field = 2, .duplicate_key = &REP::BY_SYMCODE,
            .before_write = require(r, REP::SYM_DESCRIP, 3, "A DESCRIPTION IS REQUIRED")});
}

// LIST_REPCODE: the repair codes, by description.
void LIST_REPCODE(Morkavet& p) {
  std::vector<Element> elements = double_frame(25, 52);
  add(elements, {text(2, 9, "ALPHABETICAL LISTING OF REPAIR CODES"), text(4, 47, "CODE"),
                 column_rule(6, 17, 45, "║"), text(24, 6, "INS to ADD"), text(24, 21, "CTRL ENTER EDIT"),
                 text(24, 41, "DEL to DEL")});
  const Screen screen{.rows = 25, .cols = 52, .row = 1, .col = 29, .colour = kListColour, .help = "TABLE",
                      .elements = elements};
  Record& r = p.REP.rec;
  run_browse(p.ui, p.g,
             {.file = p.REP, .key = REP::BY_DESCRIPT, .screen = screen, .first_row = 6, .rows = 17, .bar_col = 2,
              .bar_width = 49,
              .columns = {{.col = 4, .picture = "S40", .value = field_var(r, REP::DESCRIPTION)},
                          {.col = 47, .picture = "S4", .value = field_var(r, REP::REPCODE)}},
              .locator = {.row = 4, .col = 4, .max = 40, .field = &REP::DESCRIPTION, .picture = "S40"},
              .form = [&] { UPD_REPCOD(p); }});
}

// UPD_REPCOD: a repair code and its description, in a frame of blocks.
void UPD_REPCOD(Morkavet& p) {
  Record& r = p.REP.rec;
  std::vector<Element> elements = block_frame(7, 58);
  add(elements, {text(2, 24, "Repair Codes"), text(4, 4, "Repair Code:"), text(5, 4, "Description:"),
                 entry(),                                              // 1
                 entry(4, 16, "S4", field_var(r, REP::REPCODE)),       // 2
                 entry(5, 16, "S40", field_var(r, REP::DESCRIPTION)),  // 3
                 entry(),                                              // 4: the write
                 pause(5, 56, "")});                                   // 5: the delete pause
  const Screen screen{.rows = 7, .cols = 58, .colour = kFormColour, .help = "FORM", .elements = elements};
  run_form(p.ui, p.g,
           {.file = p.REP, .screen = screen, .file_name = "REPCODE", .message_row = 3, .message_col = 15,
            .duplicate_field = 2, .duplicate_key = &REP::BY_REPCODE,
            .before_write = require(r, REP::DESCRIPTION, 3, "A DESCRIPTION IS REQUIRED")});
}

// LIST_TECHS: the technicians; the shop setup chooses from it.
void LIST_TECHS(Morkavet& p) {
  const Screen screen{.rows = 21, .cols = 19, .colour = kListColour, .help = "TABLE", .elements = double_frame(21, 19)};
  run_browse(p.ui, p.g,
             {.file = p.REP, .key = REP::BY_TECH, .screen = screen, .first_row = 3, .rows = 18, .bar_col = 2,
              .bar_width = 17,
              .columns = {{.col = 3, .picture = "S15", .value = field_var(p.REP.rec, REP::TECHNICIAN)}},
              .locator = {.row = 2, .col = 3, .max = 15, .field = &REP::TECHNICIAN, .picture = "S15"},
              .form = [&] { UPD_TECH(p); }});
}

// UPD_TECH: a technician and a note on them.
void UPD_TECH(Morkavet& p) {
  Record& r = p.REP.rec;
  std::vector<Element> elements = double_frame(6, 37);
  add(elements, {text(4, 4, "Technician"), text(4, 14, ":"), text(5, 4, "Misc Info"), text(5, 14, ":"),
                 entry(),                                             // 1
                 entry(4, 16, "S15", field_var(r, REP::TECHNICIAN)),  // 2
                 entry(5, 16, "S15", field_var(r, REP::TECH_PHONE)),  // 3
                 entry(),                                             // 4: the write
                 pause(5, 31, "")});                                  // 5: the delete pause
  const Screen screen{.rows = 6, .cols = 37, .colour = kFormColour, .help = "FORM", .elements = elements};
  run_form(p.ui, p.g,
           {.file = p.REP, .screen = screen, .file_name = "REPCODE", .message_row = 2, .message_col = 4,
            .duplicate_field = 2, .duplicate_key = &REP::BY_TECH,
            .before_write = require(r, REP::TECHNICIAN, 2, "A TECHNICIAN NAME IS REQUIRED")});
}

// LIST_STATUS: the status words a repair order can carry, shown by their
// first 15 characters; the shop setup chooses from it.
void LIST_STATUS(Morkavet& p) {
  std::vector<Element> elements = double_frame(24, 19);
  add(elements, {text(2, 3, "Status"), text(20, 3, "Insert=Add"), text(21, 3, "Del=Delete"),
                 text(22, 3, "Enter=Choose"), text(23, 3, "Ctrl+Enter=Edit")});
  const Screen screen{.rows = 24, .cols = 19, .colour = kListColour, .elements = elements};
  run_browse(p.ui, p.g,
             {.file = p.REP, .key = REP::BY_STATUS, .screen = screen, .first_row = 4, .rows = 15, .bar_col = 2,
              .bar_width = 17,
              .columns = {{.col = 3, .picture = "S15", .value = field_var(p.REP.rec, REP::STATUS)}},
              .locator = {.row = 3, .col = 3, .max = 15, .field = &REP::STATUS, .picture = "S15"},
              .form = [&] { ADD_STATUS(p); }});
}

// ADD_STATUS: a status word, typed 15 wide; a longer stored status keeps
// its tail unless its first 15 characters are changed.
void ADD_STATUS(Morkavet& p) {
  Record& r = p.REP.rec;
  std::vector<Element> elements = double_frame(5, 37);
  add(elements, {text(4, 6, "STATUS"), text(4, 17, ":"),
                 entry(),                                                 // 1
                 entry(4, 18, "S15", field_head_var(r, REP::STATUS, 15)),  // 2
                 entry(),                                                 // 3: the write
                 pause(4, 34, "")});                                      // 4: the delete pause
  const Screen screen{.rows = 5, .cols = 37, .colour = kFormColour, .elements = elements};
  run_form(p.ui, p.g,
           {.file = p.REP, .screen = screen, .file_name = "REPCODE", .message_row = 2, .message_col = 4,
            .duplicate_field = 2, .duplicate_key = &REP::BY_STATUS,
            .before_write = require(r, REP::STATUS, 2, "A STATUS IS REQUIRED")});
}

}  // namespace brax
