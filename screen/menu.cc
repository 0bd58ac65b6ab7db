/*
 * Moves a menu highlight between items placed by row and column, and drives the loop of a menu
 * procedure. menu_move picks the next item by index (Home, End, Tab, Shift+Tab), by a two-part
 * distance score (arrows) or by first letter (characters). run_menu opens a Window, finds the menu
 * field and blanks the menu variable. It then repeats refill, display and next_field, and acts on
 * which field was completed. The choose callback decides whether the loop continues or run_menu
 * returns.
 */
#include "screen/menu.h"

#include <cstdlib>
#include <tuple>

#include "screen/keys.h"

namespace brax {

namespace {
// Returns the first non-space character, upper-cased for ASCII letters. Blank text gives 0, which
// no character key can equal, because is_char starts at 32.
char first_char(const std::string& text) {
  for (char c : text)
    if (c != ' ') return (c >= 'a' && c <= 'z') ? char(c - 32) : c;
  return 0;
}
}  // namespace

int menu_move(const std::vector<MenuItem>& items, int current, int k) {
  const int n = int(items.size());
  // Returning here avoids the modulo by zero and the items[current] lookup that an empty list
  // would cause.
  if (n == 0) return current;
  switch (k) {
    case key::Home: return 0;
    case key::End: return n - 1;
    case key::Tab: return (current + 1) % n;
    case key::ShiftTab: return (current + n - 1) % n;
    case key::Up:
    case key::Down:
    case key::Left:
    case key::Right: {
      const MenuItem& from = items[size_t(current)];
      int best = current;
      // Tuples compare lexicographically: for Up and Down, row distance first and then column
      // distance. For example, Up from (9,25) scores (7,10) as (2,15) and (7,42) as (2,17), so
      // (7,10) wins. The strict < keeps the lowest index on a tie.
      std::tuple<int, int> best_score{INT32_MAX, INT32_MAX};
      for (int i = 0; i < n; ++i) {
        const MenuItem& it = items[size_t(i)];
        const int dr = it.row - from.row, dc = it.col - from.col;
        bool ahead = false;
        std::tuple<int, int> score;
        switch (k) {
          case key::Up: ahead = dr < 0; score = {-dr, std::abs(dc)}; break;
          case key::Down: ahead = dr > 0; score = {dr, std::abs(dc)}; break;
          case key::Left: ahead = dc < 0; score = {std::abs(dr), -dc}; break;
          default: ahead = dc > 0; score = {std::abs(dr), dc}; break;
        }
        // Only items strictly in the key's direction count. If there are none, best stays at
        // current.
        if (ahead && score < best_score) {
          best_score = score;
          best = i;
        }
      }
      return best;
    }
    default:
      break;
  }
  // Non-character keys that reach this point, such as Enter, leave the highlight where it is.
  if (!key::is_char(k)) return current;
  const char want = (k >= 'a' && k <= 'z') ? char(k - 32) : char(k);
  // The search starts just after current and wraps around, so current itself is checked last (step
  // n).
  for (int step = 1; step <= n; ++step) {
    const int i = (current + step) % n;
    if (first_char(items[size_t(i)].text) == want) return i;
  }
  return current;
}

void run_menu(Ui& ui, const Screen& screen, const MenuProcedure& proc) {
  Window w(ui, screen);
  w.setcursor();
  int menu_field = 0;
  // The menu field is the first field for which w.choice gives a non-zero value. It stays 0 if no
  // field does.
  for (int f = 1; f <= w.fields() && menu_field == 0; ++f)
    if (w.choice(f) != 0) menu_field = f;
  // Clear the menu variable to blanks.
  for (const Element& e : w.screen().elements)
    if (e.kind == ElementKind::Menu) e.var.set_text("");
  // If prepare refuses, run_menu returns before anything is displayed.
  if (proc.prepare && !proc.prepare(w)) return;
  w.display();
  for (;;) {
    if (proc.refill) proc.refill(w);
    w.display();
    const int f = w.next_field();
    if (f == 0) return;  // Ctrl+Esc
    if (f == 1) {
      if (w.keycode() == key::Esc) return;
      continue;
    }
    // Covers the fields after field 1 but before the menu.
    if (f < menu_field) {
      // The field before the menu: Esc goes back to field 1 (and so out),
      // anything else on to the menu.
      if (w.keycode() == key::Esc)
        w.select(1);
      else
        w.select(menu_field);
      continue;
    }
    if (f == menu_field) {
      // The item passed to choose is w.choice of the menu field.
      if (proc.choose && proc.choose(w.choice(menu_field), w) == MenuNext::Return) return;
      continue;
    }
    // Any field after the menu, such as the last invisible field of a one-line choice, ends
    // run_menu.
    return;  // the last field of a one-line choice
  }
}

}  // namespace brax
