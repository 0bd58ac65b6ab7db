// The way into PELVORAN: the password window and the main menu.
#include <string>

#include "pelvoran/program.h"
#include "screen/dialogs.h"
#include "screen/frames.h"
#include "screen/help.h"
#include "screen/keys.h"
#include "screen/menu.h"
#include "screen/picture.h"

namespace brax {

namespace {

// Equal texts, compared without an early exit.
bool same_text(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned diff = 0;
  for (size_t i = 0; i < a.size(); ++i) diff |= unsigned(uint8_t(a[i]) ^ uint8_t(b[i]));
  return diff == 0;
}

}  // namespace

// DEPOSITED, the password window. Each typed character shows as "*";
// Backspace starts the entry again; Enter ends a password shorter than
// seven characters; the seventh character ends it by itself. The right
// password opens the main menu; a wrong one ends the program (which then
// says so on standard error, after the screen is put back); Esc or
// Ctrl+Esc end it.
void DEPOSITED(Pelvoran& p) {
  std::vector<Element> elements = double_frame(5, 33);
  elements.push_back(text(2, 6, "F1 HELP"));
  elements.push_back(text(3, 6, "PASSWORD"));
  elements.push_back(text(3, 15, ":"));
  const Screen screen{.rows = 5, .cols = 33, .colour = attr(White, Blue), .help = "PASSWORD", .elements = elements};
  Window w(p.ui, screen);
  w.setcursor();
  p.SET.rec.clear();
  if (!p.SET.get(1).ok()) p.SET.rec.clear();
  const std::string wanted = std::string(p.SET.rec.raw(SET::STRING)) + " ";

  auto restart = [&] {
    p.PasswordEntry.assign(8, ' ');
    w.blank(3, 15, 1, 11);
    w.show(3, 15, ":");
  };
  restart();
  size_t typed = 0;
  for (;;) {
    const int k = p.ui.read_key();
    if (k == key::Esc || k == key::CtrlEsc) return;
    if (k == key::F(1)) {
      show_help(p.ui, "PASSWORD");
      continue;
    }
    if (k == key::Backspace) {
      restart();
      typed = 0;
      continue;
    }
    const bool done = k == key::Enter || k == key::CtrlEnter;
    if (!done) {
      if (k < 32 || k > 255) {
        p.ui.beep();
        continue;
      }
      p.PasswordEntry[typed] = char(k);
      w.show(3, int(16 + typed), "*");
      ++typed;
      if (typed < 7) continue;
    }
    if (same_text(p.PasswordEntry, wanted))
      PELVORANMENU(p);
    else
      p.PasswordRefused = true;
    p.g.RequestCode = 0;
    return;
  }
}

// PELVORANMENU, the main menu over the patterned background.
void PELVORANMENU(Pelvoran& p) {
  static const std::string kPattern = "BRAXENTOLVIRAD # ";
  std::vector<Element> elements;
  for (int row = 1; row <= kRows; ++row) {
    std::string line;
    const size_t start = size_t(row - 1) % kPattern.size();
    while (line.size() < size_t(kCols) + kPattern.size()) line += kPattern;
    elements.push_back(text(row, 1, line.substr(start, kCols)));
  }
  const Attr box = attr(White, Blue);
  // The box is solid: its inside hides the pattern.
  elements.push_back(repeat(19, 1, 1, 0, {text(4, 29, std::string(25, ' ')).colour(box)}));
  for (Element& e : double_frame(21, 27, 3, 28)) elements.push_back(e.colour(box));
  for (int row : {5, 7, 12, 14, 21}) elements.push_back(double_divider(row, 28, 27).colour(box));
  std::string company;
  elements.push_back(screen_string(4, 29, 25, company).colour(box));
  elements.push_back(text(6, 35, " DEPOSIT DATA ").colour(attr(White, Red)));
  elements.push_back(text(13, 35, "PELVORAN DATA").colour(attr(White, Red)));
  elements.push_back(entry());
  elements.push_back(entry());
  std::string choice(32, ' ');
  elements.push_back(menu(choice, {item(8, 31, "CURRENT DEPOSIT RECORD"), item(9, 30, "VIEW DEPOSITS BY A DATE"),
                                   item(10, 30, "PRINT DEPOSITS/DETAIL"), item(11, 30, "PRINT DEPOSITS/SUMMARY"),
                                   item(15, 36, "VIEW BY DATE"), item(16, 32, "VIEW BY DESCRIPTION"),
                                   item(17, 35, "VIEW BY CLAIM#"), item(18, 34, "VIEW BY CUSTOMER"),
                                   item(19, 32, "VIEW BY CHECK NUMBER"), item(20, 35, "PRINT PELVORAN"),
                                   item(22, 39, "QUIT")})
                         .colour(box));
  // The background texts keep no colour of their own: they take what is on
  // the screen already.
  const Screen screen{.colour = attr(LightGray, Black), .elements = elements};
  run_menu(p.ui, screen,
           {.prepare =
                [&](Window&) {
                  p.SET.rec.clear();
                  if (!p.SET.get(1).ok()) p.SET.rec.clear();
                  if (p.PAY.records() == 0) {
                    OOPS(p.ui);
                    return false;
                  }
                  return true;
                },
            .refill =
                [&](Window& w) {
                  p.SET.rec.clear();
                  if (!p.SET.get(1).ok()) p.SET.rec.clear();
                  company = center(p.SET.rec.text(SET::COMPANY), 25);
                  w.display();
                },
            .choose = [&](int item, Window& w) {
              switch (item) {
                case 1: BY_DEPOSITED(p); break;
                case 2: DEP_BY_DATE(p); break;
                case 3: PRINT_DEPOS(p); break;
                case 4: DEPLISTING(p); break;
                case 5: PELVORAN_DAY(p); break;
                case 6: PELVORANDESC(p); break;
                case 7: PELVORANCLAI(p); break;
                case 8: PELVORANCUST(p); break;
                case 9: PELVORANCHEC(p); break;
                case 10: GET_PELVORAN(p); break;
                default: return MenuNext::Return;
              }
              // A refused date range abandons the report and starts the
              // menu afresh.
              if (p.MenuRestart) {
                p.MenuRestart = false;
                choice.clear();  // the menu shows its value: none, so the first item
                w.set_choice(1, 3);
              }
              return MenuNext::Stay;
            }});
}

}  // namespace brax
