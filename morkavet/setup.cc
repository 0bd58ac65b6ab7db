// The shop's setup record, SETUP.DAT record 1: three pages that run one
// after the other (SETUP, SETUP2, SETUP3) and the password of PELVORAN
// (PASSWORD, Ctrl+2 on page 1).
//
// Each page owns the fields it shows: its writes hold the record, read it
// again and change only those fields, so a change another station made on
// another page (or to the password) stays. Pages 1 and 2 also write at
// once when their last one-character field is completed, so leaving the
// next page keeps what was typed here.
//
// Printer codes are raw bytes a keyboard cannot type; the page shows and
// takes them with a notation: \027 is the byte 27 (Esc), three decimal
// digits after a backslash, and \\ a backslash itself.
#include <optional>
#include <string>
#include <vector>

#include "morkavet/look.h"
#include "morkavet/program.h"
#include "screen/dialogs.h"
#include "screen/form.h"
#include "screen/frames.h"
#include "screen/keys.h"
#include "screen/record_var.h"

namespace brax {

namespace {

// Page 3's memo block is 15 lines of 78, so the part shown and edited is 15 × 78 = 1170
// characters.
constexpr int kMemoLineWidth = 78;
constexpr int kMemoBlockLines = 15;

// Record 1 into the buffer; `add_when_empty` adds it (blank) to an empty
// file. False, after saying why, when it cannot be read.
bool read_setup_record(Morkavet& p, bool add_when_empty) {
  // The buffer is cleared first, so nothing from an earlier read stays in it.
  p.SET.rec.clear();
  Status s = p.SET.get(1);
  if (s.ok()) return true;
  // A record is added only when the file holds no record at all. A file with records but no record
  // 1 still fails here, and only page 1 passes true.
  if (add_when_empty && p.SET.records() == 0) {
    // Cleared again, so the record added is blank whatever the failed get left in the buffer.
    p.SET.rec.clear();
    s = p.SET.add();
    if (s.ok()) return true;
  }
  // The status named is the failed get's, or the failed add's when one was tried, because `s` is
  // overwritten.
  const std::string text = "Error: " + error_text(s.code()) + " Reading SETUP";
  // The stop window is the fallback when stop_message returns false.
  if (!stop_message(p.ui, text)) p.ui.stop(text);
  return false;
}

// Menu items of one character each, `first` to `last`, from column `col`
// two columns apart.
std::vector<MenuItem> digit_items(int row, int col, char first, char last) {
  // Example: row 3, column 57, '0' to '9' gives ten items, "0" at column 57 up to "9" at column
  // 75.
  std::vector<MenuItem> items;
  for (char c = first; c <= last; ++c) items.push_back(item(row, col + 2 * (c - first), std::string(1, c)));
  return items;
}

// Two one-character choices: `a` at `col` and `b` two columns to its right, as the N/Y and Y/N
// menus use.
std::vector<MenuItem> two_items(int row, int col, const char* a, const char* b) {
  return {item(row, col, a), item(row, col + 2, b)};
}

}  // namespace

std::string printer_code_text(std::string_view bytes) {
  std::string out;
  for (char ch : bytes) {
    // The byte is read unsigned, so bytes from 128 up are never taken for control codes and pass
    // through unchanged.
    const auto b = uint8_t(ch);
    // The backslash is doubled so it cannot be read back as the start of a three-digit code;
    // printer_code_bytes undoes exactly this.
    if (b == '\\') {
      out += "\\\\";
    } else if (b < 32 || b == 127) {
      out += '\\';
      out += char('0' + b / 100);
      out += char('0' + b / 10 % 10);
      out += char('0' + b % 10);
    } else {
      out += ch;
    }
  }
  return out;
}

std::optional<std::string> printer_code_bytes(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    // The doubled backslash is tested before the digits, so \\027 gives a backslash followed by
    // the characters 027, not Esc.
    if (i + 1 < text.size() && text[i + 1] == '\\') {
      out += '\\';
      ++i;
      continue;
    }
    int v = 0;
    for (size_t k = 1; k <= 3; ++k) {
      // Reading past the end counts as a non-digit, so a code cut short, such as \02 at the end or
      // a lone trailing backslash, is refused.
      const char d = i + k < text.size() ? text[i + k] : ' ';
      if (d < '0' || d > '9') return std::nullopt;
      v = v * 10 + (d - '0');
    }
    // Three digits can reach 999, but only 000 to 255 fit a byte, so \300 is refused.
    if (v > 255) return std::nullopt;
    out += char(v);
    // With the loop's ++i, this moves past the backslash and all three digits.
    i += 3;
  }
  return out;
}

// SETUP, page 1: the shop, its taxes and defaults, the invoice lines.
void SETUP(Morkavet& p) {
  // Only page 1 may add a blank record 1 to an empty file. Pages 2 and 3 and PASSWORD stop with
  // the error when record 1 is missing.
  if (!read_setup_record(p, true)) return;
  Record& r = p.SET.rec;
  std::string written;  // field 28's input is not used
  std::string top, company;
  std::vector<Element> elements = double_frame(25, 80);
  add(elements,
      {screen_string(1, 29, 25, top), text(3, 6, "ADVANCE HOW MANY LINES BEFOR PRINTING ON NESDA?"),
       text(4, 6, "ADVANCE HOW MANY LINES BEFOR PRINTING ON NARDA?"), text(6, 12, "YOUR COMPANY NAME:"),
       screen_string(6, 31, 25, company), text(7, 9, "YOUR COMPANY ADDRESS:"),
       text(8, 5, "YOUR COMPANY CITY,ST,ZIP:"), text(9, 4, "YOUR COMPANY TELEPHONE(s):"), text(9, 57, "FAX#"),
       text(10, 3, "LOCAL AREA CODE:"), text(10, 26, "LOCAL ZIP CODE:"), text(11, 3, "TAX PERCENTAGE"),
       text(11, 26, "Example: 0.075 would be 7.5¢"), text(11, 61, "Parts % Markup:"), text(12, 3, "TAX LABOR?"),
       text(12, 31, "TAX FREIGHT?"), text(12, 55, "TAX EXTRA FIELD1?"), text(13, 3, "TAX OTHER?"),
       text(13, 23, "TAX SERVICE CALLS?"), text(13, 55, "TAX EXTRA FIELD2?"), text(14, 3, "NEW INVOICE STATUS:"),
       text(14, 39, "NEW INVOICE TECH:"), text(15, 3, "PART ON ORDER STATUS:"),
       text(16, 17, "THE FOLLOWING LINES WILL PRINT ON YOUR INVOICES."),
       text(17, 20, "THESE LINES ARE OPTIONAL AND NOT REQUIRED."),
       entry(),                                                                      // 1
       menu(field_var(r, SET::NESDA_ADV), digit_items(3, 57, '0', '9')),             // 2
       menu(field_var(r, SET::PRINT_ADV), digit_items(4, 57, '0', '9')),             // 3
       entry(7, 31, "S25", field_var(r, SET::ADDRESS)),                              // 4
       entry(8, 31, "S25", field_var(r, SET::CITY_STA_ZIP)),                         // 5
       entry(9, 31, "S25", field_var(r, SET::PHONE)),                                // 6
       entry(9, 62, "P(###)###-####", field_var(r, SET::FAX)),                       // 7
       entry(10, 20, "P(###)", field_var(r, SET::AREACODE)),                         // 8
       entry(10, 42, "N05", field_var(r, SET::ZIPCODE)),                             // 9
       entry(11, 18, "N7.5", field_var(r, SET::TAX_PCT)),                            // 10
       entry(11, 76, "N3", field_var(r, SET::PARTPCT)),                              // 11
       menu(field_var(r, SET::TAX_LABOR), two_items(12, 17, "N", "Y")),              // 12
       menu(field_var(r, SET::TAX_FREIGHT), two_items(12, 47, "N", "Y")),            // 13
       menu(field_var(r, SET::TAX_PUDEL), two_items(12, 76, "N", "Y")),              // 14
       menu(field_var(r, SET::TAX_OTHER), two_items(13, 17, "N", "Y")),              // 15
       menu(field_var(r, SET::TAX_SCALL), two_items(13, 47, "N", "Y")),              // 16
       menu(field_var(r, SET::TAX_SAFE), two_items(13, 76, "N", "Y")),               // 17
       entry(14, 22, "S15", field_head_var(r, SET::STATUS, 15)),                     // 18
       entry(14, 56, "S15", field_var(r, SET::TECH)),                                // 19
       entry(15, 25, "S15", field_head_var(r, SET::PART_STATUS, 15))});              // 20
  // The seven invoice lines become fields 21 to 27, one per row from 18 to 24, each 75 characters
  // from column 4.
  static const FieldDef* const kLines[] = {&SET::INVLINE1, &SET::INVLINE2, &SET::INVLINE3, &SET::INVLINE4,
                                           &SET::INVLINE5, &SET::INVLINE6, &SET::INVLINE7};
  for (int i = 0; i < 7; ++i) elements.push_back(entry(18 + i, 4, "S75", field_var(r, *kLines[i])));  // 21-27
  add(elements, {entry(24, 79, "S1", written),  // 28: writes
                 entry(),                        // 29: the write
                 pause(24, 80, "")});            // 30: the delete pause
  const Screen screen{.rows = 25, .cols = 80, .colour = kFormColour, .help = "SETPG1", .elements = elements};

  // A status or technician not in the code tables is chosen from them.
  auto look_up = [&](const FieldDef& set_field, const FieldDef& rep_field, const KeyDef& key) {
    // Gives the `known` test of a lookup. An empty field counts as known. Otherwise the value is
    // set in a cleared REP buffer and looked up by `key`, and the test is false when REP has no
    // such record.
    return [&p, &set_field, &rep_field, &key] {
      const std::string value = p.SET.rec.text(set_field);
      if (value.empty()) return true;
      p.REP.rec.clear();
      p.REP.rec.set_text(rep_field, value);
      return p.REP.get(key).ok();
    };
  };
  // COMPANY is not among these fields: this page shows it only in the title at row 1 and never
  // writes it.
  std::vector<const FieldDef*> own = {&SET::NESDA_ADV, &SET::PRINT_ADV,   &SET::ADDRESS,     &SET::CITY_STA_ZIP,
                                      &SET::PHONE,     &SET::FAX,         &SET::AREACODE,    &SET::ZIPCODE,
                                      &SET::TAX_PCT,   &SET::PARTPCT,     &SET::TAX_LABOR,   &SET::TAX_FREIGHT,
                                      &SET::TAX_PUDEL, &SET::TAX_OTHER,   &SET::TAX_SCALL,   &SET::TAX_SAFE,
                                      &SET::STATUS,    &SET::TECH,        &SET::PART_STATUS};
  for (const FieldDef* f : kLines) own.push_back(f);
  p.g.RequestCode = 2;
  run_form(p.ui, p.g,
           {.file = p.SET, .screen = screen, .file_name = "SETUP", .message_row = 2, .message_col = 26,
            .field_code =
                [&](FormRun& run, int field) {
                  // Field 28's input is ignored; completing it is what calls the write.
                  if (field == 28) run.write_now();
                },
            .each_pass =
                [&](FormRun& run) {
                  // Each pass rebuilds the title from the buffer, so a company name that changed
                  // in the record shows centred in 25 columns.
                  company = r.text(SET::COMPANY);
                  top = center(company, 25);
                  run.window().display();
                },
            .keys = {{key::Ctrl2,
                      [&](FormRun&) {
                        // The password window changes the password only;
                        // this page keeps what it shows.
                        const Record shown = r;
                        // PASSWORD sets RequestCode to 2 and runs its own form, so the value this
                        // page had is saved and put back afterwards.
                        const int16_t request = p.g.RequestCode;
                        PASSWORD(p);
                        p.g.RequestCode = request;
                        // PASSWORD's read_setup_record clears and reloads this same buffer.
                        // Restoring the copy brings back unsaved typing on this page, and drops
                        // the password from the buffer, which page 1 does not own.
                        r = shown;
                      }}},
            .lookups = {{.field = 18,
                         .known = look_up(SET::STATUS, REP::STATUS, REP::BY_STATUS),
                         .list = [&] { LIST_STATUS(p); },
                         .take = [&] { r.set_text(SET::STATUS, p.REP.rec.text(REP::STATUS)); }},
                        {.field = 19,
                         .known = look_up(SET::TECH, REP::TECHNICIAN, REP::BY_TECH),
                         .list = [&] { LIST_TECHS(p); },
                         .take = [&] { r.set_text(SET::TECH, p.REP.rec.text(REP::TECHNICIAN)); }},
                        {.field = 20,
                         .known = look_up(SET::PART_STATUS, REP::STATUS, REP::BY_STATUS),
                         .list = [&] { LIST_STATUS(p); },
                         .take = [&] { r.set_text(SET::PART_STATUS, p.REP.rec.text(REP::STATUS)); }}},
            .own_fields = own,
            .next_page =
                [&](FormRun&) {
                  // Page 2 runs nested inside this form and itself nests page 3. The result is
                  // true only when RequestCode is 0 after it returns.
                  SETUP2(p);
                  return p.g.RequestCode == 0;
                }});
}

// SETUP2, page 2: the bank, the postcard and the extra charges.
void SETUP2(Morkavet& p) {
  // No add here: record 1 must already exist, as page 1 makes it.
  if (!read_setup_record(p, false)) return;
  Record& r = p.SET.rec;
  std::string written;  // field 18's input is not used
  std::vector<Element> elements = double_frame(25, 61);
  add(elements, {text(2, 24, "Setup Page 2"), text(4, 4, "BANK INFORMATION FOR DEPOSIT SLIPS"),
                 text(5, 3, "Your Bank Name:"), text(6, 3, "Your Bank City:"),
                 text(7, 3, "Your Bank Acccount Number:"), text(9, 4, "Number labels?"),
                 text(11, 4, "The following lines are for the back of the postcard:"),
                 text(18, 4, "Print Repair Price on Postcard?"), text(20, 4, "Extra Field #1"),
                 text(20, 28, "Example: PU/DEL or CLEAN etc."), text(21, 4, "Extra Field #2"),
                 text(21, 28, "Fixed price for #2"), text(23, 4, "Print invoice numbers on paper invoices?"),
                 text(24, 4, "Print \"Safety Certified\" on invoices?"),
                 entry(),                                                         // 1
                 entry(5, 19, "S25", field_var(r, SET::YOUR_BANK)),               // 2
                 entry(6, 19, "S25", field_var(r, SET::BANK_CITY)),               // 3
                 entry(7, 30, "S15", field_var(r, SET::BANK_ACCOUNT)),            // 4
                 menu(field_var(r, SET::NUMBER_LABEL), digit_items(9, 22, '1', '5'))});  // 5
  static const FieldDef* const kCard[] = {&SET::PCARD1, &SET::PCARD2, &SET::PCARD3,
                                          &SET::PCARD4, &SET::PCARD5, &SET::PCARD6};
  for (int i = 0; i < 6; ++i) elements.push_back(entry(12 + i, 4, "S55", field_var(r, *kCard[i])));  // 6-11
  add(elements, {menu(field_var(r, SET::PRINT_PRICE), two_items(18, 39, "Y", "N")),   // 12
                 entry(20, 19, "S8", field_var(r, SET::EXTRAFIELD1)),                 // 13
                 entry(21, 19, "S8", field_var(r, SET::EXTRAFIELD2)),                 // 14
                 entry(21, 47, "N7.2", field_var(r, SET::SAFETY)),                    // 15
                 menu(field_var(r, SET::PRINT_INV_NO), two_items(23, 48, "Y", "N")),  // 16
                 menu(field_var(r, SET::SAFETYCERT), two_items(24, 45, "Y", "N")),    // 17
                 entry(24, 60, "S1", written),                                        // 18: writes
                 entry(),                                                             // 19: the write
                 pause(24, 61, "")});                                                 // 20: the delete pause
  const Screen screen{.rows = 25, .cols = 61, .colour = kFormColour, .help = "SETPG2", .elements = elements};
  std::vector<const FieldDef*> own = {&SET::YOUR_BANK,   &SET::BANK_CITY,   &SET::BANK_ACCOUNT, &SET::NUMBER_LABEL,
                                      &SET::PRINT_PRICE, &SET::EXTRAFIELD1, &SET::EXTRAFIELD2,  &SET::SAFETY,
                                      &SET::PRINT_INV_NO, &SET::SAFETYCERT};
  for (const FieldDef* f : kCard) own.push_back(f);
  run_form(p.ui, p.g,
           {.file = p.SET, .screen = screen, .file_name = "SETUP", .message_row = 3, .message_col = 16,
            .field_code =
                [&](FormRun& run, int field) {
                  // Completing field 11, the last postcard line, or field 18 writes at once.
                  if (field == 11 || field == 18) run.write_now();
                },
            .own_fields = own,
            .next_page =
                [&](FormRun&) {
                  SETUP3(p);
                  return p.g.RequestCode == 0;
                }});
}

// SETUP3, page 3: credit cards, printer codes and the certificate's
// wording (the memo).
void SETUP3(Morkavet& p) {
  if (!read_setup_record(p, false)) return;
  Record& r = p.SET.rec;
  // The memo is 20 lines of 78; the block shows the first 15 and the
  // rest is kept as stored unless the shown lines change.
  const size_t shown_size = size_t(kMemoBlockLines * kMemoLineWidth);
  // The memo's first 1170 characters, or all of it when it is shorter.
  auto memo_head = [&r, shown_size] {
    std::string m = r.memo().substr(0, std::min(r.memo().size(), shown_size));
    return m;
  };
  const Var memo = Var::text_fn(memo_head, [&r, shown_size, memo_head](std::string_view s) {
    std::string head(s.substr(0, std::min(s.size(), shown_size)));
    std::string old = memo_head();
    auto trimmed = [](std::string t) {
      while (!t.empty() && t.back() == ' ') t.pop_back();
      return t;
    };
    if (trimmed(head) == trimmed(old)) return;  // unchanged: the memo stays as stored
    // A changed head is padded to the full 1170 so the stored tail keeps its place. Example: a
    // head typed as 100 characters gets 1070 spaces before the tail.
    head.resize(shown_size, ' ');
    std::string tail = r.memo().size() > shown_size ? r.memo().substr(shown_size) : std::string();
    // Trailing spaces of the whole memo are dropped, so with an empty tail the memo ends at its
    // last typed character.
    r.memo() = trimmed(head + tail);
  });
  // The printer codes in their notation; a code that is not written
  // correctly or is longer than its field is refused.
  static const FieldDef* const kCodes[] = {&SET::CPI_5_BEGIN, &SET::CPI_5_END, &SET::CPI_10, &SET::CPI_17};
  // The codes are edited as text and reach their fields only through take_code.
  std::string codes[4];
  for (int i = 0; i < 4; ++i) codes[i] = printer_code_text(r.text(*kCodes[i]));
  // Warns on field 3 + i, the code's own entry, and returns false when the text is not in the
  // notation or too long. Otherwise it stores the bytes.
  auto take_code = [&](FormRun& run, int i) {
    const auto bytes = printer_code_bytes(codes[i]);
    if (!bytes) {
      run.warn("WRITE A CODE AS \\027 (3 DIGITS)", 3 + i);
      return false;
    }
    // The limit is on bytes, not typed characters: \027@ is five characters on the page but two
    // bytes in the field.
    if (bytes->size() > kCodes[i]->width) {
      run.warn("CODE LONGER THAN 30 BYTES", 3 + i);
      return false;
    }
    r.set_text(*kCodes[i], *bytes);
    return true;
  };
  std::vector<Element> elements;
  add(elements, {text(2, 3, "Type Credit Cards you Accept:  eg. Visa/MasterCard/Discover......etc."),
                 text(4, 6, "ENLARGED PRINT BEGIN"), text(5, 6, "ENLARGED PRINT END"),
                 text(6, 3, "PRINTER CODE FOR 10 CPI"), text(7, 3, "PRINTER CODE FOR 15 CPI"),
                 text(8, 4, "Type in the wording you want (if any) that will print on your"),
                 text(9, 4, "Extended Warranty Certificate."),
                 entry(),                                               // 1
                 entry(3, 17, "S50", field_var(r, SET::CRED_CARDS)),    // 2
                 entry(4, 27, "S52", codes[0]),                         // 3
                 entry(5, 27, "S52", codes[1]),                         // 4
                 entry(6, 27, "S52", codes[2]),                         // 5
                 entry(7, 27, "S52", codes[3]),                         // 6
                 text_block(10, 2, kMemoBlockLines, kMemoLineWidth, memo),  // 7
                 entry(),                                               // 8: the write
                 pause(10, 80, "")});                                   // 9: the delete pause
  const Screen screen{.rows = 25, .cols = 80, .colour = kFormColour, .elements = elements};
  run_form(p.ui, p.g,
           {.file = p.SET, .screen = screen, .file_name = "SETUP", .message_row = 1, .message_col = 26,
            .field_code =
                [&](FormRun& run, int field) {
                  // The result is dropped here. before_write checks all four again and refuses the
                  // write at the first bad code.
                  if (field >= 3 && field <= 6) take_code(run, field - 3);
                },
            .before_write =
                [&](FormRun& run) {
                  for (int i = 0; i < 4; ++i)
                    if (!take_code(run, i)) return false;
                  return true;
                }});
}

// PASSWORD: the password of PELVORAN, typed twice and never shown.
void PASSWORD(Morkavet& p) {
  // Like pages 2 and 3, this needs record 1 to exist already.
  if (!read_setup_record(p, false)) return;
  Record& r = p.SET.rec;
  std::string first, again;
  std::vector<Element> elements = double_frame(7, 50);
  add(elements, {text(3, 8, "ENTER PASSWORD FOR PELVORAN:"), text(4, 8, "TYPE IT AGAIN:"),
                 entry(),                                  // 1
                 entry(3, 37, "S7", first).hidden(),       // 2
                 entry(4, 37, "S7", again).hidden(),       // 3
                 entry(),                                  // 4: the write
                 pause(4, 44, "")});                       // 5: the delete pause
  const Screen screen{.rows = 7, .cols = 50, .colour = kFormColour, .elements = elements};
  // Set to 2 before the form, as SETUP does; SETUP restores its own value around this call.
  p.g.RequestCode = 2;
  run_form(p.ui, p.g,
           {.file = p.SET, .screen = screen, .file_name = "SETUP", .message_row = 6, .message_col = 11,
            .before_write =
                [&](FormRun& run) {
                  // Both entries are emptied and the window redrawn, so the password must be typed
                  // twice again. The warning points at field 2, the first entry.
                  if (first != again) {
                    first.clear();
                    again.clear();
                    run.window().display();
                    run.warn("THE TWO ENTRIES DIFFER", 2);
                    return false;
                  }
                  // The matching text becomes the password. As the only owned field, it is the
                  // only part of record 1 this write changes.
                  r.set_text(SET::STRING, first);
                  return true;
                },
            .own_fields = {&SET::STRING}});
}

}  // namespace brax
