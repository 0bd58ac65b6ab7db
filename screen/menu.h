// The menu pattern: a screen whose field 3 is a menu; choosing an item
// runs what the item stands for and then the same menu is active again with
// the same highlight. Also the rules by which the highlight moves, used by
// the engine for every menu field.
//
// Who calls it: the main menus and sub-menus of the programs and the small
// one-line choice windows. A menu procedure declares its screen (field 1
// and 2 invisible, field 3 the menu, in one-line choices a last invisible
// field 4) and hands run_menu() what happens on each item:
//
//   void MAIN_MENU(Prog& p) {
//     std::string choice;
//     const Screen screen{..., .elements = {
//         text(...), entry(), entry(),
//         menu(choice, {item(8, 30, "PAYMENTS"), item(9, 30, "QUIT")})}};
//     run_menu(p.ui, screen, {.choose = [&](int item, Window&) {
//       switch (item) {
//         case 1: PAYMENTS(p); return MenuNext::Stay;
//         default: return MenuNext::Return;   // "QUIT"
//       }}});
//   }
#pragma once

#include <functional>
#include <vector>

#include "screen/screen.h"
#include "screen/window.h"

namespace brax {

// Where the highlight of a menu goes from item `current` (0-based) on
// `key`: the arrows to the nearest item in that direction (Up/Down: the
// nearest row, then the nearest column; Left/Right: the nearest row, then
// the nearest column in that direction), Tab and Shift+Tab to the next and
// previous item (wrapping), Home and End to the first and last, a
// character to the next item whose text starts with it (ignoring case and
// leading spaces, searching on from the first after the last). Returns
// `current` when there is nowhere to go.
int menu_move(const std::vector<MenuItem>& items, int current, int key);

enum class MenuNext { Stay, Return };

struct MenuProcedure {
  // After OPEN: the procedure's preparations; false refuses to run (the
  // procedure has shown its notice) and the menu returns at once.
  std::function<bool(Window&)> prepare;
  // Each time round the loop, before ACCEPT: refills the title fields.
  std::function<void(Window&)> refill;
  // The menu was completed on `item` (1-based): call the item's procedure
  // and say whether the menu stays (Stay) or returns (Return, e.g. "QUIT").
  std::function<MenuNext(int item, Window&)> choose;
};

// Runs a menu procedure on `screen` until it returns: Esc on the menu or
// Ctrl+Esc returns; Enter and Ctrl+Enter choose the highlighted item.
void run_menu(Ui& ui, const Screen& screen, const MenuProcedure& proc);

}  // namespace brax
