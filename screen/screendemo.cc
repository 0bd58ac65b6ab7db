// screendemo: a small program on the screen engine and the real terminal
// backend — a menu, a form and a key tester. It shows the engine at work
// and is what the tmux test drives.
//
//   screendemo            run in the current directory (F1 reads CLAIM.HLP)
#include <cstdio>
#include <string>

#include "screen/help.h"
#include "screen/menu.h"
#include "screen/tty_terminal.h"
#include "screen/window.h"

namespace brax {
namespace {

// Program-wide state of one run.
struct Demo {
  // Every window of the run opens on this Ui.
  Ui& ui;
  std::string name = "SMITH, JOHN";   // the demo record
  int32_t date = 0;
  int64_t amount = 0;
  std::string phone;
  // DEMO_FORM sets this to LEFT, SAVED or NOT SAVED, and the menu's status line shows it.
  std::string last = "NONE";          // what the last form did
};

// Edits copies of the record, so leaving by Esc or Ctrl+Esc keeps d unchanged; only reaching field
// 6 copies them back.
void DEMO_FORM(Demo& d) {
  std::string name = d.name, phone = d.phone;
  int32_t date = d.date;
  int64_t amount = d.amount;
  const Attr box = attr(White, Blue);
  // The invisible first and last entries give the loop fixed places that mark leaving backwards
  // (field 1) and finishing forwards (field 6).
  const Screen screen{
      .rows = 10, .cols = 46, .colour = box, .help = "DEMOFORM",
      .elements = {
          text(1, 1, "╔════════════════ DEMO FORM ═════════════════╗"),
          repeat(8, 1, 1, 0, {text(2, 1, "║"), text(2, 46, "║")}),
          text(10, 1, "╚════════════════════════════════════════════╝"),
          text(3, 4, "Name:"), text(4, 4, "Date:"), text(5, 4, "Amount:"), text(6, 4, "Phone:"),
          text(8, 4, "Record will be Changed"),
          entry(),                                                     // 1
          entry(3, 13, "S20", name).colour(attr(Yellow, Blue)),        // 2
          entry(4, 13, "D", date).colour(attr(Yellow, Blue)),          // 3
          entry(5, 13, "N,9.2", amount).colour(attr(Yellow, Blue)),    // 4
          entry(6, 13, "P(###)###-####", phone).colour(attr(Yellow, Blue)),  // 5
          entry(),                                                     // 6, the last
      }};
  Window w(d.ui, screen);
  w.setcursor();
  w.display();
  // next_field gives the number of the field reached, and 0 ends the loop.
  while (int f = w.next_field()) {
    switch (f) {
      case 1:
        // Reaching field 1 leaves the form only when the key was Esc; otherwise editing goes on.
        if (w.keycode() == key::Esc) {
          d.last = "LEFT";
          return;
        }
        break;
      case 6:  // the last field: write
        d.name = name;
        d.date = date;
        d.amount = amount;
        d.phone = phone;
        d.last = "SAVED";
        return;
    }
  }
  d.last = "NOT SAVED";  // Ctrl+Esc
}

// Shows each key's name and code until Ctrl+Esc. shown is bound to the screen string, so assigning
// it before the next display() puts the text on screen.
void KEY_TEST(Demo& d) {
  std::string shown;
  const Screen screen{
      .rows = 7, .cols = 50, .row = 9, .col = 16, .colour = attr(Black, Cyan), .help = "KEYTEST",
      .elements = {
          text(1, 1, "┌─────────────────── KEY TEST ───────────────────┐"),
          repeat(5, 1, 1, 0, {text(2, 1, "│"), text(2, 50, "│")}),
          text(7, 1, "└────────────────────────────────────────────────┘"),
          text(2, 4, "Press any key. Ctrl+Esc (or Ctrl+Q) leaves."),
          text(4, 4, "Key:"),
          screen_string(4, 9, 30, shown),
          pause(6, 4, ""),  // 1
      }};
  Window w(d.ui, screen);
  w.setcursor();
  w.alert(key::CtrlEsc);
  w.alert(key::CtrlEnter);
  w.alert(key::F1);
  for (;;) {
    w.display();
    w.accept();
    const int k = w.keycode();
    if (k == key::CtrlEsc) return;
    shown = key_name(k) + " (" + std::to_string(k) + ")";
    // Goes back to field 1, the pause and the only field, for the next round.
    w.select(1);
  }
}

// Full-screen menu with the default size. The two invisible entries come before the menu in
// element order, which makes the menu field 3.
void DEMO_MENU(Demo& d) {
  std::string choice, status;
  const Screen screen{
      .colour = attr(LightGray, Blue), .help = "DEMO",
      .elements = {
          text(1, 1, "╔══════════════════════════════════════════════════════════════════════════════╗"),
          repeat(22, 1, 1, 0, {text(2, 1, "║"), text(2, 80, "║")}),
          text(24, 1, "╚══════════════════════════════════════════════════════════════════════════════╝"),
          text(3, 30, "BRAXENTOLVIRAD SCREEN DEMO").colour(attr(Yellow, Blue)),
          text(22, 4, "F1 Help   Enter choose   Esc leave   Ctrl+J = Ctrl+Enter   Ctrl+Q = Ctrl+Esc"),
          screen_string(20, 4, 60, status),
          area(7, 28, 9, 26, attr(Black, Cyan)),
          entry(),
          entry(),
          menu(choice, {item(8, 30, " CUSTOMER FORM        "), item(10, 30, " KEY TEST             "),
                        item(12, 30, " HELP ON KEYS         "), item(14, 30, " QUIT                 ")}),
      }};
  // refill rebuilds the status line from d.last and d.name. choose sends items 1 to 3 to the form,
  // the key test and help, and any other item, here QUIT, to Return.
  run_menu(d.ui, screen, {
      .refill = [&](Window&) { status = "Last form: " + d.last + "   Name: " + d.name; },
      .choose = [&](int item, Window&) {
        switch (item) {
          case 1: DEMO_FORM(d); break;
          case 2: KEY_TEST(d); break;
          case 3: show_help(d.ui, "KEYS"); break;
          default: return MenuNext::Return;
        }
        return MenuNext::Stay;
      }});
}

}  // namespace
}  // namespace brax

int main() {
  try {
    std::string stop_text;  // a program stop, shown after the terminal is restored
    {
      // The block destroys TtyTerminal before anything is printed, so messages appear on the
      // restored terminal rather than the alternate screen.
      brax::TtyTerminal term;
      brax::Ui ui(term);
      ui.help("CLAIM.HLP");
      ui.blank();
      brax::Demo demo{ui};
      try {
        brax::DEMO_MENU(demo);
      } catch (const brax::ProgramStop& s) {
        stop_text = s.what();
      }
    }
    if (!stop_text.empty()) {
      std::fprintf(stderr, "%s\n", stop_text.c_str());
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "screendemo: %s\n", e.what());
    return 1;
  }
  return 0;
}
